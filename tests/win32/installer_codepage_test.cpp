// The installer under whatever code page the system has: the folder chain of
// a run, the description's code page 932 texts, the failure box and the
// folder picker. The binary runs under each test locale; paths are UTF-16
// from end to end, so every row runs under every code page, names the code
// page cannot hold among them. The character rule read from the system is
// the settings dialog's, whose typed texts stay in that code page.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/description_file.h"
#include "installer/install_dialog.h"
#include "installer/silent.h"
#include "installer/resources/resource.h"
#include "tests/native/profile_rows.h"
#include "tests/win32/install_fixture.h"
#include "tests/win32/link_target.h"
#include "tests/win32/own_desktop.h"
#include "tests/win32/temp_folder.h"
#include "winsvc/code_page.h"
#include "winsvc/shell.h"
#include "winsvc/text.h"

namespace {

const testing::Environment* const g_ownDesktop =
    testing::AddGlobalTestEnvironment(new OwnDesktop("installer-codepage-tests"));

// The text in a code page, or false when some character has no form there.
bool Encode(const std::wstring& text, UINT codePage, std::string* bytes) {
  const bool utf8 = codePage == CP_UTF8;
  BOOL lossy = FALSE;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codePage, flags, text.c_str(), -1, NULL, 0, NULL, utf8 ? NULL : &lossy);
  if (length <= 0 || lossy) return false;
  std::string out(length, '\0');
  WideCharToMultiByte(codePage, flags, text.c_str(), -1, &out[0], length, NULL, NULL);
  out.resize(length - 1);
  *bytes = out;
  return true;
}

bool InSystemCodePage(const std::wstring& text, std::string* bytes) { return Encode(text, GetACP(), bytes); }

std::wstring Decode(const std::string& bytes, UINT codePage) {
  const int length = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, NULL, 0);
  std::wstring out(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, &out[0], length);
  out.resize(wcslen(out.c_str()));
  return out;
}

std::string Narrow(const std::wstring& text) {
  std::string bytes;
  Encode(text, CP_UTF8, &bytes);
  return bytes;
}

// ---- The character rule --------------------------------------------------

TEST(SystemCharRule, IsTheRuleTheSystemStepsBy) {
  const CharRule rule = winsvc::SystemCharRule();
  const uint8_t kWideLeads[] = {0x81, 0xFE};
  const struct {
    UINT codePage;
    CharRule reported;
  } known[] = {{932, CharRule::CodePage932()},
               {936, CharRule::DoubleByte(kWideLeads, sizeof kWideLeads)},
               {949, CharRule::DoubleByte(kWideLeads, sizeof kWideLeads)},
               {1252, CharRule::SingleByte()},
               {65001, CharRule::Utf8()}};
  for (const auto& k : known) {
    if (k.codePage == GetACP()) {
      EXPECT_EQ(rule, k.reported) << GetACP();
    }
  }
  if (GetACP() == CP_UTF8) return;
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(rule.IsLeadByte(static_cast<unsigned char>(byte)), IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE)
        << "byte " << byte;

  // The A functions' own walk over paths of the code page.
  const wchar_t* texts[] = {
      L"C:\\Apps\\Café\\Morvalen", L"C:\\程序\\软件\\誠", L"C:\\ソフト\\濬", L"C:\\ｿﾌﾄ\\x", L"C:\\자료\\폴더", L"a\\b"};
  for (const wchar_t* text : texts) {
    std::string bytes;
    if (!InSystemCodePage(text, &bytes)) continue;
    std::vector<size_t> ours, system;
    for (const char* p = bytes.c_str(); *p; p += rule.CharLength(p)) ours.push_back(p - bytes.c_str());
    for (const char* p = bytes.c_str(); *p; p = CharNextA(p)) system.push_back(p - bytes.c_str());
    EXPECT_EQ(ours, system) << Narrow(text);
  }
}

// ---- The run -------------------------------------------------------------

void WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
  CloseHandle(file);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class CodePageInstallTest : public InstallFixture {
 protected:
  void SetUp() override {
    // The rows put UTF-16 names under this folder; the test's own part of
    // the path must read the same in every code page.
    for (char c : folder.path()) ASSERT_GE(static_cast<unsigned char>(c), 0x20) << folder.path();
    for (char c : folder.path()) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << folder.path();
  }

  std::wstring Wide(const std::string& name) { return Decode(folder.File(name), CP_ACP); }

  HWND OpenDialog() {
    services.refusals.clear();
    return InstallFixture::OpenDialog();
  }
  std::wstring FieldText() {
    wchar_t text[1024] = {};
    GetWindowTextW(Item(IDC_INSTALL_PATH), text, 1024);
    return text;
  }
  void SetFieldText(const std::wstring& text) { SetWindowTextW(Item(IDC_INSTALL_PATH), text.c_str()); }
};

// Folder chains whose names hold bytes that a rule of another code page
// would take for, or take out of, a separator.
// clang-format off
const wchar_t* const kFolderChains[] = {
    L"Apps\\Café\\Morvalen",    // é is 0xE9 in 1252, a lead byte of 932
    L"程序\\软件\\Morvalen",    // 序 is D0 F2 in 936, F2 a lead byte of 932
    L"程序\\誠",                // 誠 ends in 0x5C in 936
    L"ソフト\\濬\\Morvalen",    // ソ and 濬 end in 0x5C in 932
    L"자료\\폴더\\Morvalen",    // 949
    L"日本語\\𠀋\\Morvalen",    // four bytes in UTF-8
};
// clang-format on

// Each level holds exactly the next folder of the chain, and the last the
// files: no folder named after part of a character, none with a stand-in.
void ExpectExactlyTheChain(const std::wstring& root, const std::wstring& chain,
                           const std::vector<std::wstring>& files) {
  std::wstring level = root;
  std::wstring rest = chain;
  while (!rest.empty()) {
    const size_t separator = rest.find(L'\\');
    const std::wstring name = rest.substr(0, separator);
    EXPECT_EQ(FolderNames(level), std::vector<std::wstring>{name}) << Narrow(level);
    level += L"\\" + name;
    rest = separator == std::wstring::npos ? L"" : rest.substr(separator + 1);
  }
  EXPECT_EQ(FolderNames(level), files);
}

// Typed into the field as the user would, or given to /S /D=: under every
// code page, each chain is made by its names, the files land in it and both
// shortcuts, from a desktop folder under such a name too, lead there.
TEST_F(CodePageInstallTest, RunCreatesExactlyTheFolderChainWithTheFilesAndLinks) {
  int run = 0;
  for (const wchar_t* chain : kFolderChains) {
    for (const bool silent : {false, true}) {
      SCOPED_TRACE(Narrow(chain) + (silent ? ", /S /D=" : ", the dialog"));
      const std::wstring root = Wide("root" + std::to_string(run++));
      ASSERT_TRUE(CreateDirectoryW(root.c_str(), NULL));
      const std::wstring desktop = Wide("desk" + std::to_string(run)) + L"\\" + chain;
      ASSERT_EQ(SHCreateDirectoryExW(NULL, desktop.c_str(), NULL), ERROR_SUCCESS);
      ResetServices();
      services.desktop = desktop;
      Describe(
          "[APP]\r\nName=Morvalen\r\n[FILES]\r\nCount=2\r\n1=Morvalen.exe\r\n2=readme.txt\r\n"
          "[DESKTOP]\r\nCount=1\r\n1=Morvalen.exe\r\n[STARTUP]\r\nCount=1\r\n1=Morvalen.exe\r\n");
      folder.Write("package\\Morvalen.exe", "MZ tray");
      folder.Write("package\\readme.txt", "read me");
      const std::wstring target = root + L"\\" + chain;
      if (silent) {
        EXPECT_EQ(RunSetupCommand(GetModuleHandleW(NULL), (L"setup.exe /S /D=" + target).c_str(), &services), 0)
            << services.failures;
      } else {
        HWND dialog = OpenDialog();
        SetFieldText(target);
        EXPECT_TRUE(RunInstall(dialog, services)) << services.failures;
      }
      ExpectExactlyTheChain(root, chain, {L"Morvalen.exe", L"readme.txt"});
      EXPECT_EQ(ReadWholeFile(target + L"\\Morvalen.exe"), "MZ tray");
      EXPECT_FALSE(folder.Exists("package\\Morvalen.exe"));
      EXPECT_EQ(LinkTarget(desktop + L"\\Morvalen.lnk"), target + L"\\Morvalen.exe");
      EXPECT_EQ(LinkTarget(Wide("startup\\Morvalen.lnk")), target + L"\\Morvalen.exe");
      DeleteFileA(folder.File("startup\\Morvalen.lnk").c_str());
      DeleteFileA(folder.File("package\\setup.log").c_str());
    }
  }
}

// setup.ini's texts are code page 932 whatever the system's: the proposed
// folder arrives in its characters under every code page, and one whose
// bytes are no characters of 932 is refused by a box that names it, leaving
// the field empty.
TEST_F(CodePageInstallTest, TheProposedFolderIsReadFromCodePage932) {
  const struct {
    const char* name;
    std::string bytes;  // in setup.ini
    std::wstring read;  // empty: refused
  } rows[] = {
      {"ASCII", "Apps\\Morvalen", L"Apps\\Morvalen"},
      {"ending in the byte 0x5C", "\x83\x5C\x83\x74\x83\x67\\\xE0\x5C", L"ソフト\\濬"},
      {"half-width katakana, which 936 would pair", "\xBF\xCC\xC4", L"ｿﾌﾄ"},
      {"kanji", "\x92\xF6\x8F\x98", L"程序"},
      // 0x81 leads a pair that a full stop cannot end.
      {"a lead byte without its second", "Apps\\\x81.", L""},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string proposed = "proposed" + std::to_string(run++);
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + folder.File(proposed) + "\\" + row.bytes + "\r\n");
    const std::wstring wide = Wide(proposed) + L"\\" + row.read;
    HWND dialog = OpenDialog();
    if (!row.read.empty()) {
      EXPECT_EQ(FieldText(), wide);
      EXPECT_TRUE(services.refusals.empty());
      ASSERT_TRUE(RunInstall(dialog, services)) << services.failures;
      EXPECT_TRUE(Exists(wide));
    } else {
      EXPECT_EQ(FieldText(), L"");
      char expected[1024];
      const std::string defaultPath = folder.File(proposed) + "\\" + row.bytes;
      FormatText(expected, sizeof expected, texts::kDefaultPathNoForm, {Arg(defaultPath.c_str())});
      EXPECT_EQ(services.refusals, std::vector<std::string>{expected});
      EXPECT_FALSE(RunInstall(dialog, services));
      EXPECT_FALSE(Exists(Wide(proposed)));
    }
  }
}

// Entries are code page 932 too: a Japanese file name and its shortcut are
// installed under their names whatever the system's code page; an entry whose
// bytes are no characters is refused by its key, and nothing is guessed.
TEST_F(CodePageInstallTest, FileAndLinkNamesAreReadFromCodePage932) {
  // clang-format off
  const struct {
    const char* bytes;      // in setup.ini
    const wchar_t* name;    // null: refused
    const wchar_t* link;
  } entries[] = {{"tool.txt", L"tool.txt", L"tool.lnk"},
                 {"\x83\x63\x81\x5B\x83\x8B.txt", L"ツール.txt", L"ツール.lnk"},
                 {"\xBF\xCC\xC4.txt", L"ｿﾌﾄ.txt", L"ｿﾌﾄ.lnk"},
                 {"\xE0\x5C.txt", L"濬.txt", L"濬.lnk"},
                 {"\x93\xFA\x96\x7B\x8C\xEA.txt", L"日本語.txt", L"日本語.lnk"},
                 // 0x81 leads a pair that a full stop cannot end.
                 {"bad\x81.txt", nullptr, nullptr}};
  // clang-format on
  int run = 0;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.bytes);
    Describe(std::string("[FILES]\r\nCount=1\r\n1=") + entry.bytes + "\r\n[DESKTOP]\r\nCount=1\r\n1=" + entry.bytes +
             "\r\n");
    const std::wstring source = Wide("package") + L"\\" + (entry.name ? entry.name : L"bad.txt");
    WriteWide(source, "payload");
    services.failures.clear();
    HWND dialog = OpenDialog();
    const std::wstring target = Wide("target" + std::to_string(run++));
    SetFieldText(target);
    const bool result = RunInstall(dialog, services);
    if (entry.name) {
      EXPECT_TRUE(result) << services.failures;
      EXPECT_EQ(ReadWholeFile(target + L"\\" + entry.name), "payload");
      EXPECT_FALSE(Exists(source));
      EXPECT_EQ(LinkTarget(Wide("desktop") + L"\\" + entry.link), target + L"\\" + entry.name);
      DeleteFileW((Wide("desktop") + L"\\" + entry.link).c_str());
    } else {
      EXPECT_FALSE(result);
      for (const char* subject : {"FILES 1", "DESKTOP 1"})
        EXPECT_NE(services.failures.find(std::string("\r\n") + texts::kFailedEntryNoForm + "：" + subject),
                  std::string::npos)
            << services.failures;
      EXPECT_TRUE(Exists(source)) << "the file stays where it was";
      EXPECT_TRUE(FolderNames(target).empty());
      EXPECT_TRUE(FolderNames(Wide("desktop")).empty());
      DeleteFileW(source.c_str());
    }
  }
}

// ---- setup.ini as editors save it ---------------------------------------

enum Encoding { CP932, UTF16LE_MARK, UTF16BE_MARK, UTF8_MARK, UTF8 };
const struct {
  Encoding encoding;
  const char* name;
} kEncodings[] = {{CP932, "code page 932"},
                  {UTF16LE_MARK, "UTF-16LE with its mark"},
                  {UTF16BE_MARK, "UTF-16BE with its mark"},
                  {UTF8_MARK, "UTF-8 with its mark"},
                  {UTF8, "UTF-8 without a mark"}};

// The text as a file in the encoding; false when code page 932 cannot hold
// it.
bool InEncoding(const std::wstring& text, Encoding encoding, std::string* bytes) {
  std::string body;
  switch (encoding) {
    case CP932:
      return Encode(text, 932, bytes);
    case UTF16LE_MARK:
    case UTF16BE_MARK:
      *bytes = encoding == UTF16LE_MARK ? "\xFF\xFE" : "\xFE\xFF";
      for (wchar_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        *bytes += encoding == UTF16LE_MARK ? std::string{low, high} : std::string{high, low};
      }
      return true;
    case UTF8_MARK:
    case UTF8:
      Encode(text, CP_UTF8, &body);
      *bytes = (encoding == UTF8_MARK ? "\xEF\xBB\xBF" : "") + body;
      return true;
  }
  return false;
}

bool IsUnicode(Encoding encoding) { return encoding != CP932; }

bool IsAscii(const char* text) {
  for (; *text; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

// An entry's limit: 31 bytes of a code page 932 file, 31 UTF-16 units of a
// Unicode one; a character outside the first plane takes two units, and a
// pair is never cut.
struct EntryLimit {
  std::wstring fits, tooLong;
  std::string tooLongLabel;
};
EntryLimit LimitOf(Encoding encoding) {
  if (!IsUnicode(encoding))
    return {std::wstring(15, L'表') + L"x", std::wstring(16, L'表'), texts::kFailedEntryTooLong};
  return {std::wstring(29, L'表') + L"𠮷", std::wstring(30, L'表') + L"𠮷", texts::kFailedEntryTooManyUnits};
}

// Each encoding of the package of Japanese names installs them under those
// names, with its product name in the caption and its folder in the field,
// whatever the system's code page; an entry of the limit's length installs
// and one a unit or byte longer is refused.
TEST_F(CodePageInstallTest, EveryEncodingOfAJapaneseDescriptionInstalls) {
  for (const auto& e : kEncodings) {
    SCOPED_TRACE(e.name);
    const EntryLimit limit = LimitOf(e.encoding);
    const std::wstring ini =
        L"[APP]\r\nName=ツール\r\nDefaultPath=.\\ソフト\r\n[FILES]\r\nCount=5\r\n1=ツール.exe\r\n"
        L"2=説明書.txt\r\n3=ﾒﾓ.txt\r\n4=" +
        limit.fits + L"\r\n5=" + limit.tooLong +
        L"\r\n[DESKTOP]\r\nCount=1\r\n1=ツール.exe\r\n[STARTUP]\r\nCount=1\r\n1=ツール.exe\r\n";
    const std::vector<std::wstring> names = {L"ツール.exe", L"説明書.txt", L"ﾒﾓ.txt", limit.fits};
    std::string bytes;
    ASSERT_TRUE(InEncoding(ini, e.encoding, &bytes));
    Describe(bytes);
    for (const std::wstring& name : names) WriteWide(Wide("package") + L"\\" + name, "payload");
    WriteWide(Wide("package") + L"\\" + limit.tooLong, "payload");
    services.failures.clear();
    HWND dialog = OpenDialog();
    wchar_t caption[256] = {};
    GetWindowTextW(dialog, caption, 256);
    EXPECT_EQ(std::wstring(caption), L"ツール - brannick installer");
    EXPECT_EQ(FieldText(), L".\\ソフト");
    EXPECT_FALSE(RunInstall(dialog, services));
    EXPECT_NE(services.failures.find("\r\n" + limit.tooLongLabel + "：FILES 5"), std::string::npos)
        << services.failures;
    const std::wstring installed = Wide("package") + L"\\ソフト";
    std::vector<std::wstring> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(installed), expected);
    EXPECT_EQ(ReadWholeFile(installed + L"\\ツール.exe"), "payload");
    EXPECT_EQ(LinkTarget(Wide("desktop") + L"\\ツール.lnk"), installed + L"\\ツール.exe");
    EXPECT_EQ(LinkTarget(services.startup + L"\\ツール.lnk"), installed + L"\\ツール.exe");
    DeleteFileW((Wide("desktop") + L"\\ツール.lnk").c_str());
    DeleteFileW((services.startup + L"\\ツール.lnk").c_str());
    DeleteFileW((Wide("package") + L"\\" + limit.tooLong).c_str());
    RemoveTree(installed);
  }
}

// A Unicode setup.ini keeps every character it holds, from the file to
// Windows: those code page 932 has no form for (an accented letter), and the
// Unicode forms of 〜 − ‖ ¢ £ ¬, of which code page 932 holds only
// Microsoft's own, so that a file made on a Mac or by a JIS-mapped tool names
// the files on disk that use the same characters. The product name, the
// folder, the files and both shortcuts.
TEST_F(CodePageInstallTest, AUnicodeDescriptionKeepsEveryCharacter) {
  const std::wstring signs = L"\u301C\u2212\u2016\u00A2\u00A3\u00AC";
  const std::wstring file = L"Ren\u00E9e" + signs + L".txt";
  const std::wstring tool = L"ツール" + signs + L".exe";
  int run = 0;
  for (const auto& e : kEncodings) {
    if (!IsUnicode(e.encoding)) continue;
    SCOPED_TRACE(e.name);
    const std::wstring target = Wide("inst" + std::to_string(run++)) + L"\\Ren\u00E9e日本" + signs;
    const std::wstring ini = L"[APP]\r\nName=Ren\u00E9e" + signs + L"\r\nDefaultPath=" + target +
                             L"\r\n[FILES]\r\nCount=2\r\n1=" + file + L"\r\n2=" + tool +
                             L"\r\n[DESKTOP]\r\nCount=1\r\n1=" + tool + L"\r\n[STARTUP]\r\nCount=1\r\n1=" + tool +
                             L"\r\n";
    std::string bytes;
    ASSERT_TRUE(InEncoding(ini, e.encoding, &bytes));
    Describe(bytes);
    WriteWide(Wide("package") + L"\\" + file, "payload");
    WriteWide(Wide("package") + L"\\" + tool, "MZ tool");
    services.failures.clear();
    HWND dialog = OpenDialog();
    wchar_t caption[256] = {};
    GetWindowTextW(dialog, caption, 256);
    EXPECT_EQ(std::wstring(caption), L"Ren\u00E9e" + signs + L" - brannick installer");
    EXPECT_EQ(FieldText(), target);
    EXPECT_TRUE(services.refusals.empty());
    EXPECT_TRUE(RunInstall(dialog, services)) << services.failures;
    std::vector<std::wstring> expected = {file, tool};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(target), expected);
    EXPECT_FALSE(Exists(Wide("package") + L"\\" + file)) << "moved, not copied";
    const std::wstring link = L"ツール" + signs + L".lnk";
    EXPECT_EQ(LinkTarget(Wide("desktop") + L"\\" + link), target + L"\\" + tool);
    EXPECT_EQ(LinkTarget(services.startup + L"\\" + link), target + L"\\" + tool);
    DeleteFileW((Wide("desktop") + L"\\" + link).c_str());
    DeleteFileW((services.startup + L"\\" + link).c_str());
  }
  EXPECT_EQ(run, 4);
}

// A line that cannot be read in its file's own encoding is refused with the
// encoding named: a lone surrogate in UTF-16, bytes that are not UTF-8 after
// a UTF-8 mark. The other entries install; the proposed folder is refused.
TEST_F(CodePageInstallTest, ALineNotInItsEncodingIsRefusedWithTheEncodingNamed) {
  // In a UTF-8 file the hole is a private-use character whose bytes are
  // then replaced: the system's encoder would not write what is not UTF-8.
  const std::string privateUse = "\xEE\x80\x80";
  const struct {
    const char* name;
    Encoding encoding;
    const char* encodingName;
    std::string unreadable;  // the UTF-8 file's bytes in the hole
  } rows[] = {
      {"UTF-16 LE, a lone lead surrogate", UTF16LE_MARK, texts::kEncodingUtf16Le, ""},
      {"UTF-16 BE, a lone lead surrogate", UTF16BE_MARK, texts::kEncodingUtf16Be, ""},
      {"UTF-8 with its mark, a byte that begins nothing", UTF8_MARK, texts::kEncodingUtf8, "\x83"},
      {"UTF-8 with its mark, an encoded surrogate", UTF8_MARK, texts::kEncodingUtf8, "\xED\xA0\x80"},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::wstring target = Wide("target" + std::to_string(run++));
    const std::wstring hole(1, row.unreadable.empty() ? static_cast<wchar_t>(0xD800) : L'\uE000');
    const std::wstring ini = L"[APP]\r\nDefaultPath=" + target + hole + L"x\r\n[FILES]\r\nCount=2\r\n1=a" + hole +
                             L".txt\r\n2=ツール.exe\r\n[DESKTOP]\r\nCount=1\r\n1=" + hole + L"\r\n";
    std::string bytes;
    ASSERT_TRUE(InEncoding(ini, row.encoding, &bytes));
    for (size_t at; !row.unreadable.empty() && (at = bytes.find(privateUse)) != std::string::npos;)
      bytes.replace(at, privateUse.size(), row.unreadable);
    Describe(bytes);
    WriteWide(Wide("package") + L"\\ツール.exe", "payload");
    services.failures.clear();
    HWND dialog = OpenDialog();
    char refusal[1024];
    FormatText(refusal, sizeof refusal, texts::kDefaultPathNotInEncoding, {Arg(row.encodingName)});
    EXPECT_EQ(services.refusals, std::vector<std::string>{refusal});
    EXPECT_EQ(FieldText(), L"");
    SetFieldText(target);
    EXPECT_FALSE(RunInstall(dialog, services));
    for (const char* subject : {"FILES 1", "DESKTOP 1"})
      EXPECT_NE(services.failures.find(std::string("\r\n") + texts::kFailedEntryNotInEncoding + "：" + subject + "（" +
                                       row.encodingName + "）"),
                std::string::npos)
          << services.failures;
    EXPECT_EQ(FolderNames(target), std::vector<std::wstring>{L"ツール.exe"});
    EXPECT_TRUE(FolderNames(Wide("desktop")).empty());
  }
}

// Every row of the reader's table whose file is code page 932 text, saved in
// each other encoding, reads as the same text; a code page 932 file keeps its
// byte limits, which a Unicode one counts in units.
TEST(DescriptionEncodings, ReadTheProfileRowsAsTheirText) {
  TempFolder folder;
  const std::wstring path = Decode(folder.File("setup.ini"), CP_ACP);
  for (const ProfileTextRow& row : kProfileTextRows) {
    const std::string file = row.file.text();
    const int units =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, file.data(), static_cast<int>(file.size()), NULL, 0);
    if (units <= 0 && !file.empty()) continue;  // no code page 932 text
    std::wstring text(units, L'\0');
    MultiByteToWideChar(932, 0, file.data(), static_cast<int>(file.size()), &text[0], units);
    std::string back;
    // A duplicated code comes back as its other form: not this row's bytes.
    if (!Encode(text + L"x", 932, &back) || back != file + "x") continue;
    // A Unicode file's names are matched as its text, and the installer asks
    // for ASCII names only.
    const bool asciiNames = IsAscii(row.section) && IsAscii(row.key);
    for (const auto& e : kEncodings) {
      if (IsUnicode(e.encoding) && !asciiNames) continue;
      SCOPED_TRACE(std::string(row.name) + ", " + e.name);
      std::string bytes;
      ASSERT_TRUE(InEncoding(text, e.encoding, &bytes));
      WriteWide(path, bytes);
      const DescriptionFile description(reinterpret_cast<const char16_t*>(path.c_str()));
      ASSERT_TRUE(description.IsRead());
      if (!IsUnicode(e.encoding)) {
        std::string value(row.size + 1, '#');
        EXPECT_EQ(description.ReadText(row.section, row.key, &value[0], row.size), row.result);
        EXPECT_EQ(value[row.size], '#');
        if (row.result == install::PROFILE_FOUND) {
          EXPECT_EQ(std::string(value.c_str()), row.value);
        }
      }
      ScopedBuffer<char16_t, install::kPathSize> value;
      const install::ProfileResult read = description.ReadWholeWide(row.section, row.key, value);
      if (row.result == install::PROFILE_MISSING) {
        EXPECT_EQ(read, install::PROFILE_MISSING);
        EXPECT_EQ(value.Get()[0], u'\0');
      } else {
        EXPECT_EQ(read, install::PROFILE_FOUND);
        if (row.result == install::PROFILE_FOUND) {
          EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value.Get())), Decode(row.value, 932));
        }
      }
    }
  }
}

// The box's own texts are code page 932 and the paths in it UTF-16: each is
// shown as it is, so the path reads exactly as typed under every code page.
TEST_F(CodePageInstallTest, TheFailureBoxShowsThePathInItsCharacters) {
  Describe("");
  folder.Write("blocker", "a file where a folder should be");
  const wchar_t* names[] = {L"plain", L"Café", L"程序", L"濬", L"Ωmega", L"\U0002000B"};
  for (const wchar_t* name : names) {
    const std::wstring path = Wide("blocker") + L"\\" + name;
    SCOPED_TRACE(Narrow(name));
    services.failures.clear();
    HWND dialog = OpenDialog();
    SetFieldText(path);
    EXPECT_FALSE(RunInstall(dialog, services));
    const std::wstring& shown = services.shownFailures;
    EXPECT_NE(shown.find(Decode(texts::kFailedTargetNotCreated, 932) + L"：" + path + L"\\"), std::wstring::npos)
        << Narrow(shown);
  }
}

// The system's words for an error on one line, as the failure lists give
// them: Japanese where the system has them.
std::wstring SystemWords(DWORD error) {
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  wchar_t words[512] = {};
  if (!FormatMessageW(flags, NULL, error, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), words, 512, NULL))
    FormatMessageW(flags, NULL, error, 0, words, 512, NULL);
  std::wstring text = words;
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return text;
}

// The cause is code page 932 like the rest of the line, whatever the
// system's code page: the box shows the system's words, or for a character
// 932 lacks the nearest it has, never the bytes of another code page.
TEST_F(CodePageInstallTest, TheFailureCauseReadsAsTheSystemsWords) {
  Describe("[FILES]\r\nCount=0\r\n");
  folder.Write("blocker", "a file where a folder should be");
  const std::wstring path = Wide("blocker") + L"\\sub";
  ASSERT_FALSE(CreateDirectoryW(path.c_str(), NULL));
  const std::wstring words = SystemWords(GetLastError());
  ASSERT_FALSE(words.empty());
  const int size = WideCharToMultiByte(932, 0, words.c_str(), -1, NULL, 0, NULL, NULL);
  std::string nearest(size, '\0');
  WideCharToMultiByte(932, 0, words.c_str(), -1, &nearest[0], size, NULL, NULL);
  nearest.resize(size - 1);

  HWND dialog = OpenDialog();
  SetFieldText(path);
  EXPECT_FALSE(RunInstall(dialog, services));
  const std::wstring line =
      Decode(texts::kFailedTargetNotCreated, 932) + L"：" + path + L"\\（" + Decode(nearest, 932) + L"）";
  EXPECT_NE(services.shownFailures.find(line), std::wstring::npos) << Narrow(services.shownFailures);
}

// The product name is setup.ini's, in code page 932 whatever the system's:
// the caption is cut by 932's characters, so that a double-byte code page
// does not pair its half-width katakana, nor a single-byte one split ソ.
TEST_F(CodePageInstallTest, TheCaptionIsCutByCodePage932sCharacters) {
  const struct {
    const char* name;
    std::wstring product;
    std::wstring kept;
  } rows[] = {
      {"half-width katakana across the limit", L"a" + std::wstring(238, L'\xFF71'),
       L"a" + std::wstring(237, L'\xFF71')},
      {"a double-byte character across the limit", std::wstring(237, L'a') + L"ソ", std::wstring(237, L'a')},
      {"half-width katakana within it", L"ｿﾌﾄ" + std::wstring(7, L'ｱ'), L"ｿﾌﾄ" + std::wstring(7, L'ｱ')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string product;
    ASSERT_TRUE(Encode(row.product, 932, &product));
    Describe("[APP]\r\nName=" + product + "\r\n");
    HWND dialog = OpenDialog();
    wchar_t caption[512] = {};
    GetWindowTextW(dialog, caption, 512);
    EXPECT_EQ(std::wstring(caption), row.kept + Decode(texts::kCaptionSuffix, 932)) << Narrow(caption);
  }
}

// ---- The folder picker ---------------------------------------------------

struct PickerVisit {
  std::wstring select;
  bool titleShown = false;
};

BOOL CALLBACK FindTitle(HWND child, LPARAM data) {
  wchar_t text[256] = {};
  GetWindowTextW(child, text, 256);
  if (Decode(texts::kPickerTitle, 932) == text) reinterpret_cast<PickerVisit*>(data)->titleShown = true;
  return TRUE;
}

const UINT_PTR kGiveUpTimer = 1;
const UINT_PTR kSelectTimer = 2;
PickerVisit* g_visit = NULL;

void CALLBACK PickerTimer(HWND picker, UINT, UINT_PTR id, DWORD) {
  if (id == kSelectTimer) {
    SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(g_visit->select.c_str()));
    return;
  }
  KillTimer(picker, kSelectTimer);
  KillTimer(picker, kGiveUpTimer);
  PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
}

// Chooses the folder as a user would, until the picker shows it chosen, and
// confirms. Wine's picker fills its tree as it goes, and may pass over a
// first choice.
int CALLBACK SelectAndConfirm(HWND picker, UINT message, LPARAM lParam, LPARAM data) {
  PickerVisit* visit = reinterpret_cast<PickerVisit*>(data);
  if (message == BFFM_INITIALIZED) {
    EnumChildWindows(picker, FindTitle, data);
    g_visit = visit;
    // A picker that never shows the folder chosen still ends, and the row fails.
    SetTimer(picker, kGiveUpTimer, 10000, PickerTimer);
    SetTimer(picker, kSelectTimer, 100, PickerTimer);
    SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(visit->select.c_str()));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t selected[MAX_PATH] = {};
    SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), selected);
    if (lstrcmpiW(selected, visit->select.c_str()) == 0) {
      KillTimer(picker, kSelectTimer);
      KillTimer(picker, kGiveUpTimer);
      PostMessageW(picker, WM_COMMAND, IDOK, 0);
    }
  }
  return 0;
}

// The picker's folder comes as the shell names it, whatever the code page
// could hold of it.
TEST_F(CodePageInstallTest, ThePickerGivesTheFolderAsTheShellNamesIt) {
  const std::wstring names[] = {L"plain", L"Café", L"程序", L"ソフト", L"\x0E01" /* Thai, in none of them */};
  for (const std::wstring& name : names) {
    SCOPED_TRACE(Narrow(name));
    PickerVisit visit;
    visit.select = Wide("pick") + L"\\" + name;
    CreateDirectoryA(folder.File("pick").c_str(), NULL);
    ASSERT_TRUE(CreateDirectoryW(visit.select.c_str(), NULL));
    wchar_t path[MAX_PATH];
    wmemset(path, L'x', MAX_PATH);
    const winsvc::FolderPickResult result =
        winsvc::PickFolder(NULL, texts::kPickerTitle, SelectAndConfirm, reinterpret_cast<LPARAM>(&visit), path);
    EXPECT_TRUE(visit.titleShown);
    EXPECT_EQ(result, winsvc::FOLDER_PICKED);
    EXPECT_EQ(std::wstring(path), visit.select);
    RemoveDirectoryW(visit.select.c_str());
  }
  // COM is left as the thread had it: not initialised. (That the picker had
  // it cannot be seen here: Wine's picker sets COM up for itself.)
  const HRESULT com = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(com, S_OK);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace
