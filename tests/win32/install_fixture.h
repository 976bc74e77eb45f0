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
// writes recorded, paths in UTF-16 as the run has them. The file operations and the links are the real ones
// unless fakeLinks is set; the boxes show only when showBoxes is.
class TestServices : public InstallServices {
 public:
  std::wstring desktop;
  std::wstring startup;
  std::wstring programFolder;  // where setup.exe stands, ending in a backslash
  // When set, stands in for the folder maker: as a system that reports a
  // folder made that is not there.
  std::function<DWORD(const char16_t*)> createFolder;
  // When set, stands in for the file identities: as a server that numbers
  // no file, or a volume whose ids collide.
  std::function<files::Sameness(const char16_t*, const char16_t*)> compareFiles;
  bool fakeLinks = false;
  bool showBoxes = false;
  std::vector<std::pair<std::wstring, std::wstring>> links;  // link, target
  int completions = 0;
  int failureBoxes = 0;
  // The last list, boxed or logged, as the box reads it: in UTF-16, and in
  // code page 932 to be compared with the programs' texts (a character 932
  // lacks reads as its default).
  std::string failures;
  std::wstring shownFailures;
  std::vector<std::string> refusals;
  int logs = 0;
  int successLogs = 0;

  bool GetSpecialFolderPath(int csidl, char16_t (&path)[MAX_PATH]) override;
  bool GetProgramFolder(char16_t (&folder)[install::kPathSize]) override;
  DWORD CreateFolder(const char16_t* path) override;
  files::Sameness CompareFiles(const char16_t* first, const char16_t* second) override;
  DWORD CreateShellLink(const char16_t* linkPath, const char* description, const char16_t* targetPath) override;
  void ShowCompletion(HWND dialog) override;
  void ShowFailures(HWND dialog, const install::FailureReport& report) override;
  void ShowRefusal(HWND dialog, const char* text) override;
  bool LogFailures(const char* readAs, const char* text, const Utf16Runs& runs) override;

 private:
  void Record(const char* text, const Utf16Runs& runs);
  bool LogSuccess(const char* readAs) override;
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
