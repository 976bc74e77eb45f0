#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "scheduler/settings_file.h"
#include "tests/support/memory_profile.h"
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
  std::string ini = folder.File("Morvalen.ini");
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
  EXPECT_EQ(winsvc::ProfileFile(folder.File("absent.ini").c_str()).ReadInt("Morvalen", "A", 1), 1);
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
  CreateDirectoryA(ini.c_str(), NULL);
  SettingsFile settings(ini.c_str());
  EXPECT_FALSE(settings.WriteText("Hour", "7"));
  EXPECT_EQ(settings.ReadInt("Hour", 3), 3);
}

TEST(SettingsPath, IsBesideTheRunningExecutable) {
  char path[kSettingsPathSize];
  ASSERT_EQ(FormSettingsPath(path), SETTINGS_PATH_OK);
  EXPECT_EQ(path, ProgramFolder() + "\\Morvalen.ini");
}

TEST(SettingsPath, IsFormedBesideAnyProgramPath) {
  const struct {
    const char* program;
    SettingsPathResult result;
    const char* settings;
  } cases[] = {
      {"C:\\Tools\\Morvalen.exe", SETTINGS_PATH_OK, "C:\\Tools\\Morvalen.ini"},
      // A root folder keeps its own separator and gets one more.
      {"C:\\Morvalen.exe", SETTINGS_PATH_OK, "C:\\\\Morvalen.ini"},
      {"\\\\server\\share\\Morvalen.exe", SETTINGS_PATH_OK, "\\\\server\\share\\Morvalen.ini"},
      // 表 ends in a backslash byte.
      {"C:\\\x95\x5C\\Morvalen.exe", SETTINGS_PATH_OK, "C:\\\x95\x5C\\Morvalen.ini"},
      {"C:\\", SETTINGS_PATH_NO_FOLDER, ""},
  };
  for (const auto& c : cases) {
    char path[kSettingsPathSize];
    memset(path, 'x', sizeof path);
    lstrcpynA(path, c.program, sizeof path);
    EXPECT_EQ(PlaceSettingsBesideProgram(path), c.result) << c.program;
    EXPECT_STREQ(path, c.settings) << c.program;
  }
}

// The doubled separator names the file in the root, as the profile
// functions read it.
TEST(SettingsPath, OfAProgramInARootFolderReachesTheFileThere) {
  char path[kSettingsPathSize] = "C:\\Morvalen.exe";
  ASSERT_EQ(PlaceSettingsBesideProgram(path), SETTINGS_PATH_OK);
  ASSERT_TRUE(SettingsFile(path).WriteText("Hour", "17"));
  EXPECT_EQ(winsvc::ProfileFile("C:\\Morvalen.ini").ReadInt("Morvalen", "Hour", 0), 17);
  EXPECT_TRUE(DeleteFileA("C:\\Morvalen.ini"));
}

TEST(SettingsPath, RootFolderKeepsItsOwnSeparator) {
  // The separator is appended also after a root folder's own; the profile
  // functions accept the doubled one.
  char path[MAX_PATH] = "C:\\Morvalen.exe";
  ASSERT_TRUE(winsvc::RemoveLastComponent(path));
  EXPECT_STREQ(path, "C:\\");
  EXPECT_FALSE(winsvc::RemoveLastComponent(path)) << "a root has no component to remove";
}

TEST(ExecutablePath, RefusesABufferTooSmall) {
  char path[8];
  EXPECT_FALSE(winsvc::GetExecutablePath(path, sizeof path));
  EXPECT_STREQ(path, "");
  char full[MAX_PATH];
  EXPECT_TRUE(winsvc::GetExecutablePath(full, sizeof full));
}

}  // namespace
