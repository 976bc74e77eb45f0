#include "installer/services.h"

#include "common/text_format.h"
#include "installer/core/description.h"
#include "installer/core/texts.h"
#include "winsvc/code_page.h"
#include "winsvc/errors.h"
#include "winsvc/files.h"
#include "winsvc/process.h"
#include "winsvc/shell.h"
#include "winsvc/shell_link.h"
#include "winsvc/text.h"
#include "winsvc/window_text.h"

bool InstallServices::MakeAbsolute(const char* text, char (&absolute)[install::kPathSize]) {
  return winsvc::GetFullPath(text, absolute, sizeof absolute);
}

DWORD InstallServices::CreateFolder(const char* path) { return winsvc::CreateFolder(path); }

bool InstallServices::IsFolder(const char* path) { return winsvc::IsFolder(path); }

bool InstallServices::IsLink(const char* path) { return winsvc::IsLink(path); }

bool InstallServices::Exists(const char* path) { return winsvc::Exists(path); }

DWORD InstallServices::ReplaceWithCopy(const char* source, const char* destination) {
  return winsvc::ReplaceWithCopy(source, destination);
}

bool InstallServices::IsInUse(const char* path) { return winsvc::IsInUse(path); }

bool InstallServices::RemoveFile(const char* path) { return winsvc::RemoveFile(path); }

bool InstallServices::IsSameFile(const char* first, const char* second) { return winsvc::IsSameFile(first, second); }

void InstallServices::DescribeError(DWORD code, char (&cause)[install::FailureReport::kCauseSize]) {
  if (!winsvc::DescribeError(code, cause, sizeof cause))
    FormatText(cause, sizeof cause, texts::kErrorNumber, {Arg(static_cast<int32_t>(code))});
}

bool InstallServices::GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]) {
  return winsvc::GetSpecialFolderPath(csidl, path);
}

bool InstallServices::GetProgramFolder(char (&folder)[install::kPathSize]) {
  char path[MAX_PATH];
  if (!winsvc::GetExecutablePath(path, sizeof path) || !winsvc::RemoveLastComponent(path)) {
    memset(folder, 0, sizeof folder);
    return false;
  }
  // A root keeps its backslash; any other folder is given one.
  return install::JoinPath(path, install::EndsWithBackslash(winsvc::SystemCharRule(), path) ? "" : "\\", folder);
}

DWORD InstallServices::CreateShellLink(const char* linkPath, const char* description, const char* targetPath) {
  const HRESULT result = winsvc::CreateShellLink(linkPath, description, targetPath);
  if (SUCCEEDED(result)) return 0;
  // Most of the link object's failures are a system error in HRESULT form,
  // whose words the system gives by its own code.
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result);
}

void InstallServices::ShowCompletion(HWND dialog) {
  winsvc::ShowMessageBox(dialog, texts::kDoneMessage, texts::kDoneCaption, MB_OK);
}

void InstallServices::ShowFailures(HWND dialog, const install::FailureReport& report) {
  winsvc::ShowMessageBox(dialog, report.text(), report.paths(), texts::kFailedCaption, MB_OK | MB_ICONWARNING);
}

void InstallServices::ShowRefusal(HWND dialog, const char* text) {
  winsvc::ShowMessageBox(dialog, text, texts::kRefusedCaption, MB_OK | MB_ICONWARNING);
}

namespace {

// The log where the current directory takes it, else among the user's
// temporary files: a scheduled task's current directory is the system
// folder, which a standard user cannot write.
bool WriteLog(const char* log) {
  const DWORD size = static_cast<DWORD>(lstrlenA(log));
  if (winsvc::ReplaceWithBytes(install::kLogPath, log, size)) return true;
  char temporary[MAX_PATH];
  char path[install::kPathSize];
  return winsvc::GetTemporaryFolder(temporary) && install::JoinPath(temporary, install::kLogName, path) &&
         winsvc::ReplaceWithBytes(path, log, size);
}

// Every character of code page 932 takes at most three bytes in UTF-8; the
// text ends with a line break, as a text file's last line does.
bool WriteTextLog(const char* text, const SystemTextRuns& runs) {
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  static const char kLineBreak[] = "\r\n";
  char log[sizeof kByteOrderMark - 1 + 3 * install::FailureReport::kTextSize + sizeof kLineBreak];
  lstrcpyA(log, kByteOrderMark);
  const int start = sizeof kByteOrderMark - 1;
  const winsvc::WideText wide(text, runs);
  if (!winsvc::ToBytes(wide, CP_UTF8, log + start, sizeof log - start - (sizeof kLineBreak - 1))) return false;
  lstrcatA(log, kLineBreak);
  return WriteLog(log);
}

}  // namespace

bool InstallServices::LogFailures(const char* text, const SystemTextRuns& runs) { return WriteTextLog(text, runs); }

bool InstallServices::LogSuccess() { return WriteTextLog(texts::kDoneLog, SystemTextRuns()); }

namespace {

class RealInstallServices : public InstallServices {};

// At namespace scope, so that no guarded local static drags the C++
// runtime's locking into the program.
RealInstallServices g_realServices;

}  // namespace

InstallServices& InstallServices::Real() { return g_realServices; }
