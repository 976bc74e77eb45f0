#include "tests/win32/install_fixture.h"

#include <commctrl.h>
#include <shlobj.h>

#include "common/utf16.h"
#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
#include "tests/win32/code_page_text.h"
#include "winsvc/text.h"

namespace {

// The text must leave room for a terminator: a size of 260 takes at most 259 characters. Empty or
// overlong text fails with the buffer zeroed, so a test can make a lookup fail by clearing the
// folder's string.
bool Give(const std::wstring& text, char16_t* out, size_t size) {
  ZeroMemory(out, size * sizeof *out);
  if (text.empty() || text.size() >= size) return false;
  // The terminator is already there from the zeroing.
  memcpy(out, text.data(), text.size() * sizeof *out);
  return true;
}

}  // namespace

bool TestServices::GetSpecialFolderPath(int csidl, char16_t (&path)[MAX_PATH]) {
  // Any identifier other than the desktop's gets the startup folder.
  return Give(csidl == CSIDL_DESKTOP ? desktop : startup, path, MAX_PATH);
}

bool TestServices::GetProgramFolder(char16_t (&folder)[install::kPathSize]) {
  return Give(programFolder, folder, install::kPathSize);
}

DWORD TestServices::CreateFolder(const char16_t* path) {
  return createFolder ? createFolder(path) : InstallServices::CreateFolder(path);
}

files::Sameness TestServices::CompareFiles(const char16_t* first, const char16_t* second) {
  return compareFiles ? compareFiles(first, second) : InstallServices::CompareFiles(first, second);
}

DWORD TestServices::CreateShellLink(const char16_t* linkPath, const char* description, const char16_t* targetPath) {
  // Recorded before the attempt, so links also lists those whose creation then fails.
  links.emplace_back(AsWide(linkPath), AsWide(targetPath));
  return fakeLinks ? 0 : InstallServices::CreateShellLink(linkPath, description, targetPath);
}

// Sets both forms together and overwrites the previous report.
void TestServices::Record(const char* text, const Utf16Runs& runs) {
  shownFailures = winsvc::WideText(text, runs).Get();
  failures = Narrow(shownFailures);
}

void TestServices::ShowCompletion(HWND dialog) {
  ++completions;
  if (showBoxes) InstallServices::ShowCompletion(dialog);
}

void TestServices::ShowFailures(HWND dialog, const install::FailureReport& report) {
  ++failureBoxes;
  Record(report.text(), report.subjects());
  if (showBoxes) InstallServices::ShowFailures(dialog, report);
}

void TestServices::ShowRefusal(HWND dialog, const char* text) {
  refusals.push_back(text);
  if (showBoxes) InstallServices::ShowRefusal(dialog, text);
}

bool TestServices::LogFailures(const char* readAs, const char* text, const Utf16Runs& runs) {
  ++logs;
  Record(text, runs);
  return InstallServices::LogFailures(readAs, text, runs);
}

bool TestServices::LogSuccess(const char* readAs) {
  ++successLogs;
  return InstallServices::LogSuccess(readAs);
}

InstallFixture::InstallFixture() {
  // Saved before the change below, for the destructor to restore.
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
  // Windows cannot remove a directory that is some process's current one, so this comes before the
  // folder member is destroyed.
  SetCurrentDirectoryA(savedDirectory_);
}

void InstallFixture::ResetServices() {
  // Assigning in place keeps the object's address, so a pointer held by an open dialog stays
  // valid.
  services = TestServices();
  services.desktop = WideFromSystem(folder.File("desktop"));
  services.startup = WideFromSystem(folder.File("startup"));
  services.programFolder = WideFromSystem(program + "\\");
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
  // Cleared so that a repeated call, as from OpenDialog and then the destructor, does nothing.
  dialog_ = NULL;
}
