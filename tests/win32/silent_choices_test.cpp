// The silent run's shortcuts: each kind follows its own section's count, as
// the dialog's check box of that kind would start, and never the other's.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "installer/silent.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/install_fixture.h"

namespace {

class SilentChoicesTest : public InstallFixture {
 protected:
  const std::string target = folder.File("target");
};

TEST_F(SilentChoicesTest, EachKindOfShortcutFollowsItsOwnCount) {
  // Counts that differ between the two sections: a run that read either
  // box from the other section's count makes a link too many or too few.
  const struct {
    const char* name;
    const char* desktopCount;
    const char* startupCount;
    bool desktopLink, startupLink;
  } rows[] = {
      {"desktop only", "1", "0", true, false},
      {"Startup only", "0", "1", false, true},
      {"both", "1", "1", true, true},
      {"neither", "0", "0", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ResetServices();
    services.fakeLinks = true;
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + target +
             "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n[DESKTOP]\r\nCount=" + row.desktopCount +
             "\r\n1=tool.exe\r\n[STARTUP]\r\nCount=" + row.startupCount + "\r\n1=tool.exe\r\n");
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(RunSetupCommand(GetModuleHandleA(NULL), L"\"C:\\some where\\setup.exe\" /S", &services), kSilentDone)
        << services.failures;
    std::vector<std::pair<std::wstring, std::wstring>> expected;
    const std::wstring linkTarget = WideFromSystem(target + "\\tool.exe");
    if (row.desktopLink) expected.emplace_back(WideFromSystem(folder.File("desktop\\tool.lnk")), linkTarget);
    if (row.startupLink) expected.emplace_back(WideFromSystem(folder.File("startup\\tool.lnk")), linkTarget);
    EXPECT_EQ(services.links, expected);
    EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
  }
}

}  // namespace
