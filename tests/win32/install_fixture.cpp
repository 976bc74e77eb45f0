#include "tests/win32/install_fixture.h"

#include <commctrl.h>
#include <shlobj.h>

#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
#include "winsvc/text.h"

bool TestServices::GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  const std::string& folder = csidl == CSIDL_DESKTOP ? desktop : startup;
  if (folder.empty() || folder.size() >= sizeof path) return false;
  memcpy(path, folder.data(), folder.size());
  return true;
}

bool TestServices::GetProgramFolder(char (&folder)[install::kPathSize]) {
  ZeroMemory(folder, sizeof folder);
  if (programFolder.empty() || programFolder.size() >= sizeof folder) return false;
  memcpy(folder, programFolder.data(), programFolder.size());
  return true;
}

DWORD TestServices::CreateFolder(const char* path) {
  return createFolder ? createFolder(path) : InstallServices::CreateFolder(path);
}

DWORD TestServices::CreateShellLink(const char* linkPath, const char* description, const char* targetPath) {
  links.emplace_back(linkPath, targetPath);
  return fakeLinks ? 0 : InstallServices::CreateShellLink(linkPath, description, targetPath);
}

void TestServices::ShowCompletion(HWND dialog) {
  ++completions;
  if (showBoxes) InstallServices::ShowCompletion(dialog);
}

void TestServices::ShowFailures(HWND dialog, const install::FailureReport& report) {
  ++failureBoxes;
  failures = report.text();
  shownFailures = winsvc::WideText(report.text(), report.paths()).Get();
  if (showBoxes) InstallServices::ShowFailures(dialog, report);
}

void TestServices::ShowRefusal(HWND dialog, const char* text) {
  refusals.push_back(text);
  if (showBoxes) InstallServices::ShowRefusal(dialog, text);
}

bool TestServices::LogFailures(const char* text, const SystemTextRuns& runs) {
  ++logs;
  failures = text;
  return InstallServices::LogFailures(text, runs);
}

bool TestServices::LogSuccess() {
  ++successLogs;
  return InstallServices::LogSuccess();
}

InstallFixture::InstallFixture() {
  GetCurrentDirectoryA(sizeof savedDirectory_, savedDirectory_);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  for (const char* name : {"package", "desktop", "startup", "program"})
    CreateDirectoryA(folder.File(name).c_str(), NULL);
  ResetServices();
  SetCurrentDirectoryA(package.c_str());
}

InstallFixture::~InstallFixture() {
  CloseDialog();
  SetCurrentDirectoryA(savedDirectory_);
}

void InstallFixture::ResetServices() {
  services = TestServices();
  services.desktop = folder.File("desktop");
  services.startup = folder.File("startup");
  services.programFolder = program + "\\";
}

HWND InstallFixture::OpenDialog() {
  CloseDialog();
  // A Unicode dialog, as the program makes it.
  dialog_ = CreateDialogParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_INSTALL), NULL, InstallDlgProc,
                               reinterpret_cast<LPARAM>(&services));
  EXPECT_NE(dialog_, static_cast<HWND>(NULL));
  return dialog_;
}

void InstallFixture::CloseDialog() {
  if (dialog_) DestroyWindow(dialog_);
  dialog_ = NULL;
}
