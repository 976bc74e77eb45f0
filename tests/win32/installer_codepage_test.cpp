// The installer under whatever code page the system has: the character rule
// read from the system, the folder chain of a run, the description's code
// page 932 paths, the failure box and the folder picker. The binary runs
// under each test locale. Cases are written in UTF-16; a row whose characters
// the running code page cannot hold is left out, and every test keeps at
// least one row under each locale.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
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
               {1252, CharRule::SingleByte().WithSuperscriptDigits("\xB9", "\xB2", "\xB3")},
               {65001, CharRule::Utf8().WithSuperscriptDigits("\xC2\xB9", "\xC2\xB2", "\xC2\xB3")}};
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

// Windows takes COM and LPT with a superscript one to three for a port, in
// whatever bytes the system's code page gives the digit; where it has none
// (932), those bytes are other characters, and the name a file's.
TEST(SystemCharRule, PortsWithSuperscriptDigitsAreDevices) {
  const CharRule rule = winsvc::SystemCharRule();
  const struct {
    const wchar_t* name;
    bool inside;
  } cases[] = {{L"COM\x00B9", false}, {L"lpt\x00B2.txt", false}, {L"COM\x00B3", false},
               {L"COM\x2074", true},  {L"COM\xFF79", true},      {L"LPT\xFF72", true}};
  int compared = 0;
  for (const auto& c : cases) {
    std::string bytes;
    if (!InSystemCodePage(c.name, &bytes)) continue;
    ++compared;
    EXPECT_EQ(install::IsEntryInsideTarget(rule, bytes.c_str()), c.inside) << Narrow(c.name);
  }
  if (GetACP() == 932) {
    EXPECT_EQ(compared, 2) << "932 has half-width katakana and no superscript digits";
    EXPECT_TRUE(install::IsEntryInsideTarget(rule, "COM\xB9"));
  }
  if (GetACP() == 1252) {
    EXPECT_EQ(compared, 3);
    EXPECT_FALSE(install::IsEntryInsideTarget(rule, "COM\xB9"));
  }
}

// The shortcut names: the extension is cut where the shell cuts it.
TEST(SystemCharRule, ExtensionIsCutLikeTheShell) {
  const wchar_t* names[] = {L"Café.exe", L"程序.exe", L"誠.x", L"ソフト.exe", L"濬.ｿ", L"자료.txt", L"a.b c", L"tool."};
  const CharRule rule = winsvc::SystemCharRule();
  int compared = 0;
  for (const wchar_t* name : names) {
    std::string bytes;
    if (!InSystemCodePage(name, &bytes)) continue;
    char ours[MAX_PATH] = {};
    char shell[MAX_PATH] = {};
    lstrcpynA(ours, bytes.c_str(), MAX_PATH);
    lstrcpynA(shell, bytes.c_str(), MAX_PATH);
    install::RemoveLastExtension(rule, ours);
    PathRemoveExtensionA(shell);
    EXPECT_STREQ(ours, shell) << Narrow(name);
    ++compared;
  }
  EXPECT_GT(compared, 2);
}

// ---- The conversions ----------------------------------------------------

TEST(Conversion, WholeOrNotAtAll) {
  const struct {
    const char* name;
    std::string text;
    UINT from, to;
    int size;
    winsvc::Conversion result;
    std::string converted;
  } cases[] = {
      {"932 to UTF-8", "\x83\x5C", 932, CP_UTF8, 8, winsvc::TEXT_CONVERTED, "\xE3\x82\xBD"},
      {"932 to 936", "\xE0\x5C", 932, 936, 8, winsvc::TEXT_CONVERTED, "\x9E\x46"},
      {"932 to 1252, no form", "\x83\x5C", 932, 1252, 8, winsvc::TEXT_NO_FORM, ""},
      {"half-width katakana have none in 936", "\xBF", 932, 936, 8, winsvc::TEXT_NO_FORM, ""},
      {"a lone lead byte is no character", "a\x81", 932, CP_UTF8, 8, winsvc::TEXT_NO_FORM, ""},
      {"1252 to 932", "Caf\xE9", 1252, 932, 8, winsvc::TEXT_NO_FORM, ""},
      {"ASCII", "C:\\Apps", 932, 1252, 8, winsvc::TEXT_CONVERTED, "C:\\Apps"},
      {"fits with its terminator", "\x83\x5C", 932, CP_UTF8, 4, winsvc::TEXT_CONVERTED, "\xE3\x82\xBD"},
      {"one byte short", "\x83\x5C", 932, CP_UTF8, 3, winsvc::TEXT_TOO_LONG, ""},
      // Within one code page the bytes stay as they were, whatever they are.
      {"932 to 932", "a\x81", 932, 932, 8, winsvc::TEXT_CONVERTED, "a\x81"},
      {"932 to 932, one byte short", "abc", 932, 932, 3, winsvc::TEXT_TOO_LONG, ""},
  };
  for (const auto& c : cases) {
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(winsvc::ConvertText(c.text.c_str(), c.from, c.to, buffer, c.size), c.result) << c.name;
    EXPECT_EQ(std::string(buffer), c.converted) << c.name;
    EXPECT_EQ(buffer[c.size], 'x') << c.name << ": nothing is written past the buffer";
  }
}

// ---- The run -------------------------------------------------------------

std::vector<std::wstring> Names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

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

TEST_F(CodePageInstallTest, RunCreatesExactlyTheFolderChainWithTheFilesAndLinks) {
  int run = 0;
  for (const wchar_t* chain : kFolderChains) {
    std::string bytes;
    if (!InSystemCodePage(chain, &bytes)) continue;
    SCOPED_TRACE(Narrow(chain));
    const std::string root = "root" + std::to_string(run++);
    Describe(
        "[APP]\r\nName=Morvalen\r\n[FILES]\r\nCount=2\r\n1=Morvalen.exe\r\n2=readme.txt\r\n"
        "[DESKTOP]\r\nCount=1\r\n1=Morvalen.exe\r\n[STARTUP]\r\nCount=1\r\n1=Morvalen.exe\r\n");
    folder.Write("package\\Morvalen.exe", "MZ tray");
    folder.Write("package\\readme.txt", "read me");
    HWND dialog = OpenDialog();
    // Typed as the user would, and read back by the run in the code page.
    const std::wstring target = Wide(root) + L"\\" + chain;
    SetFieldText(target);
    ASSERT_TRUE(RunInstall(dialog, services)) << services.failures;

    // Each level holds exactly the next folder of the chain, and the last
    // the files.
    std::wstring level = Wide(root);
    std::wstring rest = chain;
    while (!rest.empty()) {
      const size_t separator = rest.find(L'\\');
      const std::wstring name = rest.substr(0, separator);
      EXPECT_EQ(Names(level), std::vector<std::wstring>{name}) << Narrow(level);
      level += L"\\" + name;
      rest = separator == std::wstring::npos ? L"" : rest.substr(separator + 1);
    }
    EXPECT_EQ(Names(level), (std::vector<std::wstring>{L"Morvalen.exe", L"readme.txt"}));
    EXPECT_FALSE(folder.Exists("package\\Morvalen.exe"));
    EXPECT_EQ(LinkTarget(Wide("desktop\\Morvalen.lnk")), target + L"\\Morvalen.exe");
    EXPECT_EQ(LinkTarget(Wide("startup\\Morvalen.lnk")), target + L"\\Morvalen.exe");
    DeleteFileA(folder.File("desktop\\Morvalen.lnk").c_str());
    DeleteFileA(folder.File("startup\\Morvalen.lnk").c_str());
  }
  EXPECT_GT(run, 0) << "no folder chain the code page " << GetACP() << " can hold";
}

// setup.ini's texts are code page 932, the field's the system's: the proposed
// folder arrives converted, and one the system's code page cannot hold is
// refused by a box that names it, leaving the field empty.
TEST_F(CodePageInstallTest, TheProposedFolderIsConvertedOrRefusedByName) {
  const wchar_t* proposed[] = {L"Apps\\Morvalen", L"ソフト\\濬", L"ｿﾌﾄ", L"程序"};
  int run = 0;
  for (const wchar_t* name : proposed) {
    SCOPED_TRACE(Narrow(name));
    std::string inDescription;
    ASSERT_TRUE(Encode(name, 932, &inDescription));
    const std::string defaultPath = folder.File("proposed" + std::to_string(run++)) + "\\" + inDescription;
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + defaultPath + "\r\n");
    // The profile functions read the file in the system's code page: on a
    // double-byte one, code page 932 bytes it cannot pair (a half-width
    // katakana at the end) are lost before any conversion.
    char asRead[1024] = {};
    GetPrivateProfileStringA("APP", "DefaultPath", "", asRead, sizeof asRead, ".\\setup.ini");
    const std::wstring wide = Decode(asRead, 932);
    std::string bytes;
    HWND dialog = OpenDialog();
    if (InSystemCodePage(wide, &bytes)) {
      EXPECT_EQ(FieldText(), wide);
      EXPECT_TRUE(services.refusals.empty());
      ASSERT_TRUE(RunInstall(dialog, services)) << services.failures;
      EXPECT_TRUE(Exists(wide));
    } else {
      EXPECT_EQ(FieldText(), L"");
      char expected[1024];
      FormatText(expected, sizeof expected, texts::kDefaultPathNoForm, {Arg(asRead)});
      EXPECT_EQ(services.refusals, std::vector<std::string>{expected});
      EXPECT_FALSE(RunInstall(dialog, services));
      EXPECT_FALSE(Exists(wide));
    }
  }
}

TEST_F(CodePageInstallTest, FileAndLinkNamesAreConvertedOrRefusedByName) {
  // clang-format off
  const struct {
    const wchar_t* name;
    const wchar_t* link;
  } entries[] = {{L"tool.txt", L"tool.lnk"}, {L"ツール.txt", L"ツール.lnk"}, {L"ｿﾌﾄ.txt", L"ｿﾌﾄ.lnk"},
                 {L"濬.txt", L"濬.lnk"}};
  // clang-format on
  int run = 0;
  for (const auto& entry : entries) {
    SCOPED_TRACE(Narrow(entry.name));
    std::string inDescription;
    ASSERT_TRUE(Encode(entry.name, 932, &inDescription));
    Describe("[FILES]\r\nCount=1\r\n1=" + inDescription + "\r\n[DESKTOP]\r\nCount=1\r\n1=" + inDescription + "\r\n");
    const std::wstring source = Wide("package") + L"\\" + entry.name;
    WriteWide(source, "payload");
    services.failures.clear();
    HWND dialog = OpenDialog();
    const std::wstring target = Wide("target" + std::to_string(run++));
    SetFieldText(target);
    const bool result = RunInstall(dialog, services);
    std::string bytes;
    if (InSystemCodePage(entry.name, &bytes)) {
      EXPECT_TRUE(result) << services.failures;
      EXPECT_EQ(Names(target), std::vector<std::wstring>{entry.name});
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
      EXPECT_TRUE(Names(target).empty());
      EXPECT_TRUE(Names(Wide("desktop")).empty());
      DeleteFileW(source.c_str());
    }
  }
}

// The box's own texts are code page 932 and the paths in it the system's:
// each is shown from its own code page, so the path reads exactly as typed.
TEST_F(CodePageInstallTest, TheFailureBoxShowsThePathInItsCharacters) {
  Describe("");
  folder.Write("blocker", "a file where a folder should be");
  const wchar_t* names[] = {L"plain", L"Café", L"程序", L"濬"};
  for (const wchar_t* name : names) {
    std::string bytes;
    const std::wstring path = Wide("blocker") + L"\\" + name;
    if (!InSystemCodePage(path, &bytes)) continue;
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
  int shown = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string product;
    ASSERT_TRUE(Encode(row.product, 932, &product));
    Describe("[APP]\r\nName=" + product + "\r\n");
    // The profile functions read the file in the system's code page; a row
    // whose bytes do not come back whole from there tests something else.
    char asRead[1024] = {};
    GetPrivateProfileStringA("APP", "Name", "", asRead, sizeof asRead, ".\\setup.ini");
    if (product != asRead) continue;
    HWND dialog = OpenDialog();
    wchar_t caption[512] = {};
    GetWindowTextW(dialog, caption, 512);
    EXPECT_EQ(std::wstring(caption), row.kept + Decode(texts::kCaptionSuffix, 932)) << Narrow(caption);
    ++shown;
  }
  EXPECT_GT(shown, 0) << "no product name comes back whole in code page " << GetACP();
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

TEST_F(CodePageInstallTest, ThePickerGivesTheFolderInTheSystemsCodePageOrRefusesIt) {
  // A path the code page holds but not in 259 bytes cannot be shown: Wine's
  // picker selects no such folder. The conversion's own test covers it.
  const std::wstring names[] = {L"plain", L"Café", L"程序", L"ソフト", L"\x0E01" /* Thai, in none of them */};
  int picked = 0, refused = 0;
  for (const std::wstring& name : names) {
    SCOPED_TRACE(Narrow(name.substr(0, 8)));
    PickerVisit visit;
    visit.select = Wide("pick") + L"\\" + name;
    CreateDirectoryA(folder.File("pick").c_str(), NULL);
    ASSERT_TRUE(CreateDirectoryW(visit.select.c_str(), NULL));
    char path[MAX_PATH];
    memset(path, 'x', sizeof path);
    const winsvc::FolderPickResult result =
        winsvc::PickFolder(NULL, texts::kPickerTitle, SelectAndConfirm, reinterpret_cast<LPARAM>(&visit), path);
    EXPECT_TRUE(visit.titleShown);
    std::string bytes;
    if (!InSystemCodePage(visit.select, &bytes)) {
      EXPECT_EQ(result, winsvc::FOLDER_PICK_NO_FORM);
      EXPECT_STREQ(path, "");
      ++refused;
    } else if (bytes.size() > install::kMaxPathLength) {
      EXPECT_EQ(result, winsvc::FOLDER_PICK_TOO_LONG);
      EXPECT_STREQ(path, "");
      ++refused;
    } else {
      EXPECT_EQ(result, winsvc::FOLDER_PICKED);
      EXPECT_EQ(std::string(path), bytes);
      ++picked;
    }
    RemoveDirectoryW(visit.select.c_str());
  }
  EXPECT_GT(picked, 0);
  EXPECT_GT(refused, 0);
  // COM is left as the thread had it: not initialised. (That the picker had
  // it cannot be seen here: Wine's picker sets COM up for itself.)
  const HRESULT com = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(com, S_OK);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace
