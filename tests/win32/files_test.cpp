// The file services under whatever code page the system has: every path goes
// to Windows in UTF-16, so a folder whose name the code page cannot hold is
// reached, made, written, read and linked to as any other. Run again under
// each test locale.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/win32/code_page_text.h"
#include "tests/win32/link_target.h"
#include "tests/win32/temp_folder.h"
#include "winsvc/files.h"
#include "winsvc/profile.h"
#include "winsvc/scoped.h"
#include "winsvc/shell.h"
#include "winsvc/shell_link.h"

namespace {

// Folder names of which each code page the tests run under lacks some.
const wchar_t* const kNames[] = {
    L"Ren\u00e9e",                // not in 932 or 936
    L"\u65e5\u672c\u8a9e",        // not in 1252
    L"\u03a9mega",                // not in 1252
    L"\uff76\uff80\uff76\uff85",  // half-width katakana: not in 936 or 1252
    L"\u0E01 \U0001F600",         // in none but UTF-8
};

bool InSystemCodePage(const std::wstring& name) {
  if (GetACP() == CP_UTF8) return true;
  BOOL lossy = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, NULL, 0, NULL, &lossy);
  return size > 0 && !lossy;
}

TEST(Environment, SomeNameIsBeyondTheCodePage) {
  // Otherwise these tests would prove nothing the A functions could not do.
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "UTF-8 holds every name; the names are only beyond ASCII";
  bool beyond = false;
  for (const wchar_t* name : kNames) beyond = beyond || !InSystemCodePage(name);
  EXPECT_TRUE(beyond) << "code page " << GetACP();
}

class WideFiles : public testing::Test {
 protected:
  // A fresh folder of each name, inside the test's own.
  std::wstring MakeNamed(const wchar_t* name) {
    const std::wstring path = temp.File(std::wstring(name));
    EXPECT_EQ(winsvc::CreateFolder(path.c_str()), 0u) << SystemBytes(path);
    return path;
  }
  TempFolder temp;
};

TEST_F(WideFiles, AreMadeWrittenAndReadInAFolderOfAnyName) {
  for (const wchar_t* name : kNames) {
    SCOPED_TRACE(SystemBytes(name));
    const std::wstring folder = MakeNamed(name);
    EXPECT_EQ(winsvc::CreateFolder(folder.c_str()), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(winsvc::IsFolder(folder.c_str()));

    const std::wstring file = folder + L"\\" + name + L".txt";
    ASSERT_TRUE(winsvc::ReplaceWithBytes(file.c_str(), "first", 5));
    ASSERT_TRUE(winsvc::ReplaceWithBytes(file.c_str(), "second", 6));
    EXPECT_TRUE(winsvc::Exists(file.c_str()));
    EXPECT_FALSE(winsvc::IsFolder(file.c_str()));
    EXPECT_FALSE(winsvc::IsLink(file.c_str()));
    EXPECT_FALSE(winsvc::IsInUse(file.c_str()));
    EXPECT_EQ(ReadWholeFile(file), "second");

    const std::wstring copy = folder + L"\\copy " + name;
    ASSERT_EQ(winsvc::ReplaceWithCopy(file.c_str(), copy.c_str()), 0u);
    EXPECT_EQ(ReadWholeFile(copy), "second");
    EXPECT_FALSE(winsvc::IsSameFile(file.c_str(), copy.c_str()));
    // Another spelling of the same file.
    const std::wstring dotted = folder + L"\\.\\..\\" + name + L"\\" + name + L".txt";
    EXPECT_TRUE(winsvc::IsSameFile(file.c_str(), dotted.c_str()));

    wchar_t full[MAX_PATH];
    ASSERT_TRUE(winsvc::GetFullPath(dotted.c_str(), full, MAX_PATH));
    EXPECT_EQ(std::wstring(full), file);
    // A buffer one unit short of the path and its terminator is refused.
    std::vector<wchar_t> exact(file.size() + 1);
    EXPECT_TRUE(winsvc::GetFullPath(dotted.c_str(), exact.data(), static_cast<DWORD>(exact.size())));
    EXPECT_FALSE(winsvc::GetFullPath(dotted.c_str(), exact.data(), static_cast<DWORD>(file.size())));
    EXPECT_EQ(exact[0], L'\0');

    {
      // Held open without write sharing, as a running program's file is.
      const winsvc::ScopedHandle held(
          CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
      ASSERT_TRUE(held.IsValid());
      EXPECT_TRUE(winsvc::IsInUse(file.c_str()));
    }
    EXPECT_TRUE(winsvc::RemoveFile(copy.c_str()));
    EXPECT_FALSE(winsvc::Exists(copy.c_str()));
    EXPECT_FALSE(winsvc::RemoveFile(copy.c_str()));
  }
}

// Windows counts the limit in UTF-16 units, whatever bytes a code page would
// take: 248 made, 249 refused, whether the units are ASCII, accented letters
// (two bytes in UTF-8) or ideographs (three).
TEST_F(WideFiles, FolderLimitCountsUnits) {
  for (const wchar_t letter : {L'a', L'\u00e9', L'\u65e5'}) {
    SCOPED_TRACE(static_cast<int>(letter));
    // Parts short enough for any file system's name limit.
    std::wstring path = temp.widePath() + L"\\" + std::wstring(1, letter);
    ASSERT_EQ(winsvc::CreateFolder(path.c_str()), 0u);
    while (path.size() + 1 + 40 < static_cast<size_t>(winsvc::kMaxFolderPathCharacters)) {
      path += L"\\" + std::wstring(39, letter);
      ASSERT_EQ(winsvc::CreateFolder(path.c_str()), 0u) << path.size();
    }
    const std::wstring last = path + L"\\" + std::wstring(winsvc::kMaxFolderPathCharacters - path.size() - 1, letter);
    ASSERT_EQ(last.size(), static_cast<size_t>(winsvc::kMaxFolderPathCharacters));
    EXPECT_EQ(winsvc::CreateFolder((last + letter).c_str()), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_FALSE(winsvc::Exists((last + letter).c_str()));
    EXPECT_EQ(winsvc::CreateFolder(last.c_str()), 0u);
    EXPECT_TRUE(winsvc::IsFolder(last.c_str()));
  }
}

// A run cut short leaves its temporary file; the next replacement in that
// folder removes exactly those, found and removed by their UTF-16 names.
TEST_F(WideFiles, ReplacementRemovesOnlyLeftTemporariesInAFolderOfAnyName) {
  for (const wchar_t* name : kNames) {
    SCOPED_TRACE(SystemBytes(name));
    const std::wstring folder = MakeNamed(name);
    const struct {
      const wchar_t* name;
      bool ours;
    } planted[] = {{L"~mv0A1F", true},   {L"~mvFFFF", true},  {L"~mv0A1", false},
                   {L"~mv0A1FF", false}, {L"~mvZZZZ", false}, {L"~mv0A1F.txt", false}};
    for (const auto& p : planted) {
      const std::wstring path = folder + L"\\" + p.name;
      const winsvc::ScopedHandle file(
          CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_READONLY, NULL));
      ASSERT_TRUE(file.IsValid()) << SystemBytes(p.name);
    }
    const std::wstring kept = folder + L"\\~mv1234";
    ASSERT_TRUE(CreateDirectoryW(kept.c_str(), NULL)) << "a folder is never ours";

    const std::wstring destination = folder + L"\\" + name + L".ini";
    ASSERT_TRUE(winsvc::ReplaceWithBytes(destination.c_str(), "x", 1));
    for (const auto& p : planted)
      EXPECT_EQ(winsvc::Exists((folder + L"\\" + p.name).c_str()), !p.ours) << SystemBytes(p.name);
    EXPECT_TRUE(winsvc::IsFolder(kept.c_str()));
    EXPECT_EQ(ReadWholeFile(destination), "x");
  }
}

TEST_F(WideFiles, BytesOfAWholeFileOrNone) {
  const std::wstring folder = MakeNamed(kNames[0]);
  ASSERT_EQ(winsvc::CreateFolder((folder + L"\\folder").c_str()), 0u);
  const std::string empty;
  const std::string inside("[App]\r\nName=\x93\x64\0x\r\n", 18);
  std::string large(300000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  const struct {
    const char* name;
    const wchar_t* file;
    const std::string* content;  // written there first; nullptr for none
  } cases[] = {
      {"an empty file", L"empty.ini", &empty},
      {"zeros and code page 932 inside", L"\u8a2d\u5b9a.ini", &inside},
      {"larger than one read might take", L"large.bin", &large},
      {"a missing file", L"missing.ini", nullptr},
      {"a folder", L"folder", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = folder + L"\\" + c.file;
    if (c.content) temp.Write(std::wstring(kNames[0]) + L"\\" + c.file, *c.content);
    const winsvc::FileBytes bytes(path.c_str());
    EXPECT_EQ(bytes.IsRead(), c.content != nullptr);
    if (!c.content) {
      EXPECT_EQ(bytes.size(), 0u);
      EXPECT_NE(bytes.error(), 0u) << "the reason is kept";
      continue;
    }
    EXPECT_EQ(bytes.error(), 0u);
    ASSERT_NE(bytes.bytes(), nullptr);
    ASSERT_EQ(bytes.size(), c.content->size());
    EXPECT_TRUE(std::string(bytes.bytes(), bytes.size()) == *c.content);
    EXPECT_EQ(bytes.bytes()[bytes.size()], '\0') << "a terminator past the end";
  }
}

// The file read while another handle holds it, as the profile functions read
// one: whatever that handle may do, the read goes through unless its own
// sharing leaves out reading. CreateFileW's documentation ("Creating and
// Opening Files", the sharing table) makes each open's sharing cover the
// access of every other handle, so a read that shared reading alone would
// fail against an editor's write access or a sync client's delete access.
TEST_F(WideFiles, BytesAreReadPastAnotherHandlesAccess) {
  const std::wstring folder = MakeNamed(kNames[0]);
  const std::wstring path = folder + L"\\setup.ini";
  temp.Write(std::wstring(kNames[0]) + L"\\setup.ini", "[APP]\r\n");
  const struct {
    const char* name;
    DWORD access;
    DWORD sharing;
    DWORD error;  // 0: read
  } holders[] = {
      {"an editor writing", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0},
      {"an editor sharing writes", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
      {"a sync client about to rename it", GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, 0},
      {"a scanner reading", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
      {"a program holding it alone", GENERIC_READ, 0, ERROR_SHARING_VIOLATION},
      {"a writer sharing no reads", GENERIC_WRITE, FILE_SHARE_WRITE, ERROR_SHARING_VIOLATION},
  };
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.name);
    const winsvc::ScopedHandle held(
        CreateFileW(path.c_str(), holder.access, holder.sharing, NULL, OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(held.IsValid()) << GetLastError();
    const winsvc::FileBytes bytes(path.c_str());
    EXPECT_EQ(bytes.IsRead(), holder.error == 0);
    EXPECT_EQ(bytes.error(), holder.error);
    if (holder.error == 0) {
      EXPECT_EQ(std::string(bytes.bytes(), bytes.size()), "[APP]\r\n");
    }
  }
}

TEST_F(WideFiles, ProfileIsFoundInAFolderOfAnyName) {
  for (const wchar_t* name : kNames) {
    SCOPED_TRACE(SystemBytes(name));
    const std::wstring ini = MakeNamed(name) + L"\\Morvalen.ini";
    const winsvc::ProfileFile file(ini.c_str());
    ASSERT_TRUE(file.WriteText("Morvalen", "Hour", "21"));
    EXPECT_EQ(file.ReadInt("Morvalen", "Hour", 0), 21);
    EXPECT_EQ(ReadWholeFile(ini), "[Morvalen]\r\nHour=21\r\n");
  }
}

// The settings dialog's values are what was typed, read in the system's code
// page: the W write puts into the file the very bytes the A write did, on
// every code page, into a new file as into one that holds text already.
TEST_F(WideFiles, ProfileWritesTypedValuesAsTheAnsiFunctionsDid) {
  const wchar_t* typed[] = {L"12\u00e9", L"\u00e9\u00e9\u00e91", L"1\u7a0b", L"\uff76", L"\u96fb7", L"\u03a91"};
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "an existing file" : "a new file");
    const std::wstring wide = temp.File(std::wstring(L"wide.ini"));
    const std::string ansi = temp.File(std::string("ansi.ini"));
    DeleteFileW(wide.c_str());
    DeleteFileA(ansi.c_str());
    if (existing) {
      temp.Write(L"wide.ini", "; kept\r\n[Morvalen]\r\nHour=7\r\n");
      temp.Write(L"ansi.ini", "; kept\r\n[Morvalen]\r\nHour=7\r\n");
    }
    const winsvc::ProfileFile file(wide.c_str());
    for (const wchar_t* value : typed) {
      const std::string bytes = SystemBytes(value);
      if (!InSystemCodePage(value)) continue;  // no field of this system gives it
      ASSERT_TRUE(WritePrivateProfileStringA("Morvalen", "Slot1", bytes.c_str(), ansi.c_str()));
      ASSERT_TRUE(file.WriteText("Morvalen", "Slot1", bytes.c_str())) << bytes;
      EXPECT_EQ(ReadWholeFile(wide), ReadWholeFile(ansi)) << bytes;
    }
    ASSERT_TRUE(file.WriteText("Morvalen", "Slot1", nullptr));
    ASSERT_TRUE(WritePrivateProfileStringA("Morvalen", "Slot1", NULL, ansi.c_str()));
    EXPECT_EQ(ReadWholeFile(wide), ReadWholeFile(ansi)) << "the key removed";
  }
}

// The shortcut's file and target both in folders of any name, read back
// through the shell's UTF-16 link object; its comment from code page 932.
TEST_F(WideFiles, LinkIsMadeAndReadBackInUtf16) {
  for (const wchar_t* name : kNames) {
    SCOPED_TRACE(SystemBytes(name));
    const std::wstring folder = MakeNamed(name);
    const std::wstring target = folder + L"\\" + name + L".exe";
    ASSERT_TRUE(winsvc::ReplaceWithBytes(target.c_str(), "MZ", 2));
    const std::wstring link = folder + L"\\" + name + L".lnk";
    ASSERT_EQ(winsvc::CreateShellLink(link.c_str(), "\x93\x64\x8c\xb9\x92\x66", target.c_str()), S_OK);
    std::wstring description;
    EXPECT_EQ(LinkTarget(link, &description), target);
    EXPECT_EQ(description, L"\u96fb\u6e90\u65ad");
  }
}

TEST_F(WideFiles, TemporaryFolderOfAnyNameIsGivenWhole) {
  const std::wstring folder = MakeNamed(kNames[0]);
  wchar_t saved[MAX_PATH] = {};
  const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
  ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", folder.c_str()));
  wchar_t path[MAX_PATH];
  const bool given = winsvc::GetTemporaryFolder(path);
  SetEnvironmentVariableW(L"TMP", savedLength > 0 && savedLength < MAX_PATH ? saved : NULL);
  ASSERT_TRUE(given);
  EXPECT_EQ(std::wstring(path), folder + L"\\");
}

}  // namespace
