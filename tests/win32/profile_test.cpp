#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "scheduler/settings_file.h"
#include "tests/support/memory_profile.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/temp_folder.h"
#include "winsvc/process.h"
#include "winsvc/profile.h"

namespace {

// Every byte count in the programs assumes the Japanese ANSI code page; a run
// under any other would pass or fail for the wrong reasons.
TEST(Environment, AnsiCodePageIs932) { ASSERT_EQ(GetACP(), 932u) << "run the Windows tests with LC_ALL=ja_JP.UTF-8"; }

class ProfileFileTest : public testing::Test {
 protected:
  TempFolder folder;
  std::wstring ini = folder.File(L"Morvalen.ini");
};

TEST_F(ProfileFileTest, ReadsValueTextsByTheRule) {
  folder.Write("Morvalen.ini",
               "[Morvalen]\r\nA=-1\r\nB=08\r\nC=7x\r\nD=12ab\r\nE=ab\r\nF=+5\r\nG=\r\n[Other]\r\nH=3\r\n");
  winsvc::ProfileFile file(ini.c_str());
  // clang-format off
  const struct {
    const char* key;
    int defaultValue;
    int expected;
  } cases[] = {{"A", 9, -1}, {"B", 9, 8}, {"C", 9, 7}, {"D", 9, 12}, {"E", 9, 0},
               {"F", 9, 5},  {"G", 9, 9}, {"H", 9, 9}, {"missing", 9, 9}};
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(file.ReadInt("Morvalen", c.key, c.defaultValue), c.expected) << c.key;
  EXPECT_EQ(file.ReadInt("NoSection", "A", 4), 4);
  EXPECT_EQ(winsvc::ProfileFile(folder.File(L"absent.ini").c_str()).ReadInt("Morvalen", "A", 1), 1);
}

// The in-memory profile of the portable tests must read every value as
// Windows does, or those tests prove nothing.
TEST_F(ProfileFileTest, InMemoryRuleReadsLikeWindows) {
  const char* values[] = {"-1",   "08",       "7x",         "12ab",        "ab",         "+5",         "",
                          " 7",   "\t-3",     "-",          "+",           "--1",        "1-",         "0",
                          "-0",   "23",       "2147483647", "-2147483648", "2147483648", "4294967297", "99 9",
                          "１２", "\x82\x50", "7.5",        "1e3"};
  winsvc::ProfileFile file(ini.c_str());
  for (const char* value : values) {
    ASSERT_TRUE(file.WriteText("Morvalen", "Value", value));
    for (int defaultValue : {0, 1, -7})
      EXPECT_EQ(file.ReadInt("Morvalen", "Value", defaultValue), ReadProfileInt(value, defaultValue))
          << "value \"" << value << "\" default " << defaultValue;
  }
}

TEST_F(ProfileFileTest, SlotWrittenIsReadBack) {
  SettingsFile settings(ini.c_str());
  const char* texts[] = {"1", "23", "30", "2", "0", "7", "0", "1", "1", "099", "ab", "-1"};
  int i = 0;
  for (const SlotKeys& keys : kSlotKeys)
    for (const char* key : {keys.enabled, keys.hour, keys.minute, keys.action})
      ASSERT_TRUE(settings.WriteText(key, texts[i++]));

  ScheduleSlot slots[kSlotCount];
  ReloadSlots(ini.c_str(), slots);
  EXPECT_EQ(slots[0].enabled, 1);
  EXPECT_EQ(slots[0].hour, 23);
  EXPECT_EQ(slots[0].minute, 30);
  EXPECT_EQ(slots[0].action, 2);
  EXPECT_EQ(slots[1].hour, 7);
  EXPECT_EQ(slots[1].action, 1);
  EXPECT_EQ(slots[2].hour, 99);
  EXPECT_EQ(slots[2].minute, 0);
  EXPECT_EQ(slots[2].action, -1);
  EXPECT_NE(folder.Read("Morvalen.ini").find("[Morvalen]"), std::string::npos);
}

TEST_F(ProfileFileTest, WriteToAFolderReportsFailure) {
  CreateDirectoryW(ini.c_str(), NULL);
  SettingsFile settings(ini.c_str());
  EXPECT_FALSE(settings.WriteText("Hour", "7"));
  EXPECT_EQ(settings.ReadInt("Hour", 3), 3);
}

// The W profile functions write the bytes the A functions wrote: a new file
// in the code page with no byte-order mark, an existing one with its other
// bytes (comments, spacing, other sections, values in code page 932) as
// they stood, and a UTF-16 file kept UTF-16.
TEST_F(ProfileFileTest, WritesTheBytesOfTheAnsiFunctions) {
  const std::string existing =
      "; \x83\x81\x83\x82\r\n[Other]\r\nName=\x93\x64\x8c\xb9\x92\x66\r\n\r\n[Morvalen]\r\nHour = 7\r\nX=1\r\n";
  const std::string utf16 = std::string("\xFF\xFE[\0M\0]\0\r\0\n\0X\0=\0001\0\r\0\n\0", 22);
  const struct {
    const char* name;
    const char* start;  // nullptr: no file yet
    size_t size;
  } cases[] = {
      {"a new file", nullptr, 0},
      {"an empty file", "", 0},
      {"a file of code page 932", existing.data(), existing.size()},
      {"a UTF-16 file", utf16.data(), utf16.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string byAnsi = folder.File("ansi.ini");
    DeleteFileA(byAnsi.c_str());
    DeleteFileW(ini.c_str());
    if (c.start != nullptr) {
      folder.Write("ansi.ini", std::string(c.start, c.size));
      folder.Write(L"Morvalen.ini", std::string(c.start, c.size));
    }
    const char* writes[][3] = {{"Morvalen", "Hour", "23"}, {"Morvalen", "Slot1", "0"}, {"New", "Key", "\x93\x64"}};
    const winsvc::ProfileFile file(ini.c_str());
    for (const auto& w : writes) {
      ASSERT_TRUE(WritePrivateProfileStringA(w[0], w[1], w[2], byAnsi.c_str()));
      ASSERT_TRUE(file.WriteText(w[0], w[1], w[2]));
    }
    const std::string written = folder.Read(L"Morvalen.ini");
    EXPECT_EQ(written, folder.Read("ansi.ini"));
    EXPECT_NE(written.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no UTF-8 byte-order mark";
    if (c.start == nullptr) {
      EXPECT_EQ(written.find('\0'), std::string::npos) << "bytes, not UTF-16";
    }
    EXPECT_EQ(file.ReadInt("Morvalen", "Hour", 0), 23);
  }
}

TEST(SettingsPath, IsBesideTheRunningExecutable) {
  wchar_t path[kSettingsPathSize];
  ASSERT_EQ(FormSettingsPath(path), SETTINGS_PATH_OK);
  EXPECT_EQ(path, WideProgramFolder() + L"\\Morvalen.ini");
}

TEST(SettingsPath, IsFormedBesideAnyProgramPath) {
  const struct {
    const wchar_t* program;
    SettingsPathResult result;
    const wchar_t* settings;
  } cases[] = {
      {L"C:\\Tools\\Morvalen.exe", SETTINGS_PATH_OK, L"C:\\Tools\\Morvalen.ini"},
      // A root folder keeps its own separator and gets one more.
      {L"C:\\Morvalen.exe", SETTINGS_PATH_OK, L"C:\\\\Morvalen.ini"},
      {L"\\\\server\\share\\Morvalen.exe", SETTINGS_PATH_OK, L"\\\\server\\share\\Morvalen.ini"},
      // 表, whose second byte in code page 932 is a backslash, and a name no
      // single code page holds with it.
      {L"C:\\\u8868\\Ren\u00e9e\\Morvalen.exe", SETTINGS_PATH_OK, L"C:\\\u8868\\Ren\u00e9e\\Morvalen.ini"},
      {L"C:\\", SETTINGS_PATH_NO_FOLDER, L""},
  };
  for (const auto& c : cases) {
    wchar_t path[kSettingsPathSize];
    wmemset(path, L'x', kSettingsPathSize);
    lstrcpynW(path, c.program, kSettingsPathSize);
    EXPECT_EQ(PlaceSettingsBesideProgram(path), c.result) << SystemBytes(c.program);
    EXPECT_EQ(std::wstring(path), c.settings) << SystemBytes(c.program);
  }
}

// The doubled separator names the file in the root, as the profile
// functions read it.
TEST(SettingsPath, OfAProgramInARootFolderReachesTheFileThere) {
  wchar_t path[kSettingsPathSize] = L"C:\\Morvalen.exe";
  ASSERT_EQ(PlaceSettingsBesideProgram(path), SETTINGS_PATH_OK);
  ASSERT_TRUE(SettingsFile(path).WriteText("Hour", "17"));
  EXPECT_EQ(winsvc::ProfileFile(L"C:\\Morvalen.ini").ReadInt("Morvalen", "Hour", 0), 17);
  EXPECT_TRUE(DeleteFileW(L"C:\\Morvalen.ini"));
}

TEST(SettingsPath, RootFolderKeepsItsOwnSeparator) {
  // The separator is appended also after a root folder's own; the profile
  // functions accept the doubled one.
  wchar_t path[MAX_PATH] = L"C:\\Morvalen.exe";
  ASSERT_TRUE(winsvc::RemoveLastComponent(path));
  EXPECT_EQ(std::wstring(path), L"C:\\");
  EXPECT_FALSE(winsvc::RemoveLastComponent(path)) << "a root has no component to remove";
}

TEST(ExecutablePath, RefusesABufferTooSmall) {
  wchar_t path[8];
  EXPECT_FALSE(winsvc::GetExecutablePath(path, 8));
  EXPECT_EQ(path[0], L'\0');
  // One unit short of the path and its terminator is cut, hence refused.
  wchar_t full[MAX_PATH];
  ASSERT_TRUE(winsvc::GetExecutablePath(full, MAX_PATH));
  const DWORD units = lstrlenW(full);
  EXPECT_EQ(std::wstring(full).substr(0, WideProgramFolder().size()), WideProgramFolder());
  std::vector<wchar_t> exact(units + 1);
  EXPECT_TRUE(winsvc::GetExecutablePath(exact.data(), units + 1));
  EXPECT_FALSE(winsvc::GetExecutablePath(exact.data(), units));
  EXPECT_EQ(exact[0], L'\0');
}

// Writability is asked, not tried: each answer leaves the folder's names
// and the file's bytes and time stamp as they were.
TEST_F(ProfileFileTest, CanWriteAsksWithoutWriting) {
  const std::string bytes = "[Morvalen]\r\nTimerFlag=8\r\n";
  // clang-format off
  const struct {
    const char* state;
    bool file;
    DWORD attributes;  // of the file
    bool folderInItsPlace;
    bool writable;
  } cases[] = {
      {"a file",                      true,  FILE_ATTRIBUTE_NORMAL,   false, true},
      {"a read-only file",            true,  FILE_ATTRIBUTE_READONLY, false, false},
      {"a hidden file",               true,  FILE_ATTRIBUTE_HIDDEN,   false, true},
      {"no file in a writable folder", false, 0,                      false, true},
      {"a folder of the file's name", false, 0,                       true,  false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.file) {
      folder.Write("Morvalen.ini", bytes);
      ::SetFileAttributesW(ini.c_str(), c.attributes);
    }
    if (c.folderInItsPlace) ::CreateDirectoryW(ini.c_str(), nullptr);
    FILETIME before = {}, after = {};
    const auto writeTime = [&](FILETIME* time) {
      WIN32_FILE_ATTRIBUTE_DATA data = {};
      if (::GetFileAttributesExW(ini.c_str(), GetFileExInfoStandard, &data)) *time = data.ftLastWriteTime;
    };
    writeTime(&before);
    EXPECT_EQ(winsvc::ProfileFile(ini.c_str()).CanWrite(), c.writable);
    writeTime(&after);
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
    EXPECT_EQ(folder.Exists("Morvalen.ini"), c.file || c.folderInItsPlace) << "nothing made";
    if (c.file) EXPECT_EQ(folder.Read("Morvalen.ini"), bytes);
    ::SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(ini.c_str());
    ::RemoveDirectoryW(ini.c_str());
  }
}

// Another program that holds the file without sharing its writing keeps it
// for a moment only: the switches stay, and a write then reports its error.
TEST_F(ProfileFileTest, AFileHeldOpenByAnotherIsStillWritable) {
  folder.Write("Morvalen.ini", "[Morvalen]\r\n");
  const HANDLE held = ::CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(winsvc::ProfileFile(ini.c_str()).CanWrite());
  ::CloseHandle(held);
}

}  // namespace
