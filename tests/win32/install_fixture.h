// The installer's real dialog over a package in a fresh folder, with the
// shell's special folders and the boxes that end a run stood in for.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "installer/services.h"
#include "tests/win32/temp_folder.h"

// The special folders where the test puts them, and what the run shows or
// writes recorded. The file operations and the links are the real ones
// unless fakeLinks is set; the boxes show only when showBoxes is.
class TestServices : public InstallServices {
 public:
  std::string desktop;
  std::string startup;
  std::string programFolder;  // where setup.exe stands, ending in a backslash
  // When set, stands in for the folder maker: as a system that reports a
  // folder made that is not there.
  std::function<DWORD(const char*)> createFolder;
  bool fakeLinks = false;
  bool showBoxes = false;
  std::vector<std::pair<std::string, std::string>> links;  // link, target
  int completions = 0;
  int failureBoxes = 0;
  std::string failures;        // the last list, boxed or logged
  std::wstring shownFailures;  // the last boxed list, as the box reads
  std::vector<std::string> refusals;
  int logs = 0;
  int successLogs = 0;

  bool GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]) override;
  bool GetProgramFolder(char (&folder)[install::kPathSize]) override;
  DWORD CreateFolder(const char* path) override;
  DWORD CreateShellLink(const char* linkPath, const char* description, const char* targetPath) override;
  void ShowCompletion(HWND dialog) override;
  void ShowFailures(HWND dialog, const install::FailureReport& report) override;
  void ShowRefusal(HWND dialog, const char* text) override;
  bool LogFailures(const char* text, const SystemTextRuns& runs) override;
  bool LogSuccess() override;
};

// The package folder is the current one, as setup.exe's own is when it
// runs; desktop and startup folders stand beside it, and the folder
// setup.exe is taken to stand in, empty unless a test fills it.
class InstallFixture : public testing::Test {
 protected:
  InstallFixture();
  ~InstallFixture() override;

  // setup.ini holds code page 932 bytes, whatever the system's code page.
  void Describe(const std::string& ini) { folder.Write("package\\setup.ini", ini); }
  void Package(const std::string& name, const std::string& bytes) { folder.Write("package\\" + name, bytes); }
  // The stand-ins as new, over the fixture's special folders.
  void ResetServices();

  // The real template and dialog procedure, modeless so that the test can
  // work its controls; the init value hands the procedure the services. A
  // dialog already open is closed first.
  HWND OpenDialog();
  void CloseDialog();
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  TempFolder folder;
  const std::string package = folder.File("package");
  const std::string program = folder.File("program");
  TestServices services;

 private:
  char savedDirectory_[MAX_PATH] = {};
  HWND dialog_ = NULL;
};
