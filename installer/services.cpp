#include "installer/services.h"

#include "installer/resources/resource.h"
#include "winsvc/files.h"
#include "winsvc/shell.h"
#include "winsvc/shell_link.h"
#include "winsvc/window_text.h"

bool InstallServices::MakeAbsolute(const char* text, char (&absolute)[install::kPathSize]) {
  return winsvc::GetFullPath(text, absolute, sizeof absolute);
}

bool InstallServices::CreateFolder(const char* path) { return winsvc::CreateFolder(path); }

bool InstallServices::IsFolder(const char* path) { return winsvc::IsFolder(path); }

bool InstallServices::CopyFileReplacing(const char* source, const char* destination) {
  return winsvc::CopyFileReplacing(source, destination);
}

bool InstallServices::RemoveFile(const char* path) { return winsvc::RemoveFile(path); }

bool InstallServices::IsSameFile(const char* first, const char* second) { return winsvc::IsSameFile(first, second); }

bool InstallServices::GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]) {
  return winsvc::GetSpecialFolderPath(csidl, path);
}

bool InstallServices::CreateShellLink(const char* linkPath, const char* description, const char* targetPath) {
  return winsvc::CreateShellLink(linkPath, description, targetPath) != 0;
}

void InstallServices::ShowCompletion(HWND dialog) {
  winsvc::ShowMessageBox(dialog, TEXT_DONE_MESSAGE, TEXT_DONE_CAPTION, MB_OK);
}

void InstallServices::ShowFailures(HWND dialog, const install::FailureReport& report) {
  winsvc::ShowMessageBox(dialog, report.text(), report.paths(), TEXT_FAILED_CAPTION, MB_OK | MB_ICONWARNING);
}

namespace {

class RealInstallServices : public InstallServices {};

// At namespace scope, so that no guarded local static drags the C++
// runtime's locking into the program.
RealInstallServices g_realServices;

}  // namespace

InstallServices& InstallServices::Real() { return g_realServices; }
