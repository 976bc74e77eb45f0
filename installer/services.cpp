#include "installer/services.h"

#include "common/text_format.h"
#include "common/utf16.h"
#include "installer/core/description.h"
#include "installer/core/texts.h"
#include "winsvc/errors.h"
#include "winsvc/files.h"
#include "winsvc/process.h"
#include "winsvc/shell.h"
#include "winsvc/shell_link.h"
#include "winsvc/text.h"
#include "winsvc/window_text.h"

bool InstallServices::MakeAbsolute(const char16_t* text, char16_t (&absolute)[install::kPathSize]) {
  return winsvc::GetFullPath(AsWide(text), AsWide(absolute), install::kPathSize);
}

DWORD InstallServices::CreateFolder(const char16_t* path) { return winsvc::CreateFolder(AsWide(path)); }

bool InstallServices::IsFolder(const char16_t* path) { return winsvc::IsFolder(AsWide(path)); }

bool InstallServices::IsLink(const char16_t* path) { return winsvc::IsLink(AsWide(path)); }

bool InstallServices::Exists(const char16_t* path) { return winsvc::Exists(AsWide(path)); }

void InstallServices::RemoveLeftTemporaries(const char16_t* destination) {
  winsvc::RemoveLeftTemporaries(AsWide(destination));
}

DWORD InstallServices::ReplaceWithCopy(const char16_t* source, const char16_t* destination) {
  return winsvc::ReplaceWithCopy(AsWide(source), AsWide(destination), winsvc::FOLDER_SWEPT);
}

bool InstallServices::IsInUse(const char16_t* path) { return winsvc::IsInUse(AsWide(path)); }

bool InstallServices::RemoveFile(const char16_t* path) { return winsvc::RemoveFile(AsWide(path)); }

files::Sameness InstallServices::CompareFiles(const char16_t* first, const char16_t* second) {
  return winsvc::CompareFiles(AsWide(first), AsWide(second));
}

void InstallServices::DescribeError(DWORD code, char (&cause)[install::FailureReport::kCauseSize]) {
  if (!winsvc::DescribeError(code, cause, sizeof cause))
    FormatText(cause, sizeof cause, texts::kErrorNumber, {Arg(static_cast<int32_t>(code))});
}

bool InstallServices::GetSpecialFolderPath(int csidl, char16_t (&path)[MAX_PATH]) {
  return winsvc::GetSpecialFolderPath(csidl, reinterpret_cast<wchar_t(&)[MAX_PATH]>(path));
}

bool InstallServices::GetProgramFolder(char16_t (&folder)[install::kPathSize]) {
  wchar_t path[MAX_PATH];
  if (!winsvc::GetExecutablePath(path, MAX_PATH) || !winsvc::RemoveLastComponent(path)) {
    memset(folder, 0, sizeof folder);
    return false;
  }
  // A root keeps its backslash; any other folder is given one.
  return install::JoinPath(AsUtf16(path), install::EndsWithBackslash(AsUtf16(path)) ? u"" : u"\\", folder);
}

DWORD InstallServices::CreateShellLink(const char16_t* linkPath, const char* description, const char16_t* targetPath) {
  const HRESULT result = winsvc::CreateShellLink(AsWide(linkPath), description, AsWide(targetPath));
  if (SUCCEEDED(result)) return 0;
  // Most of the link object's failures are a system error in HRESULT form,
  // whose words the system gives by its own code.
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result);
}

void InstallServices::ShowCompletion(HWND dialog) {
  winsvc::ShowMessageBox(dialog, texts::kDoneMessage, texts::kDoneCaption, MB_OK);
}

void InstallServices::ShowFailures(HWND dialog, const install::FailureReport& report) {
  winsvc::ShowMessageBox(dialog, report.text(), report.subjects(), texts::kFailedCaption, MB_OK | MB_ICONWARNING);
}

void InstallServices::ShowRefusal(HWND dialog, const char* text) {
  winsvc::ShowMessageBox(dialog, text, texts::kRefusedCaption, MB_OK | MB_ICONWARNING);
}

namespace {

// The log where the current directory takes it, else among the user's
// temporary files. A scheduled task, a management agent or an elevated
// command starts setup in System32: a standard user cannot write there, and
// an administrator's write from a 32-bit program lands in SysWOW64, where
// nobody looks for it.
bool WriteLog(const char* log) {
  const DWORD size = static_cast<DWORD>(lstrlenA(log));
  if (!winsvc::LiesInWindowsFolder(AsWide(install::kLogPath)) &&
      winsvc::ReplaceWithBytes(AsWide(install::kLogPath), log, size))
    return true;
  wchar_t temporary[MAX_PATH];
  char16_t path[install::kPathSize];
  return winsvc::GetTemporaryFolder(temporary) && install::JoinPath(AsUtf16(temporary), install::kLogName, path) &&
         winsvc::ReplaceWithBytes(AsWide(path), log, size);
}

const int kReadAsSize = InstallServices::kReadAsSize;

// Every character of code page 932 takes at most three bytes in UTF-8, and
// so does every unit of a UTF-16 subject; the text ends with a line break, as
// a text file's last line does.
bool WriteTextLog(const char* readAs, const char* text, const Utf16Runs& runs) {
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  static const char kLineBreak[] = "\r\n";
  char log[sizeof kByteOrderMark - 1 +
           3 * (kReadAsSize + install::FailureReport::kTextSize + install::FailureReport::kSubjectRoom) +
           2 * sizeof kLineBreak];
  lstrcpyA(log, kByteOrderMark);
  int start = sizeof kByteOrderMark - 1;
  if (readAs[0] != '\0') {
    if (!winsvc::ToBytes(winsvc::WideText(readAs), CP_UTF8, log + start, 3 * kReadAsSize)) return false;
    lstrcatA(log, kLineBreak);
    start = lstrlenA(log);
  }
  const winsvc::WideText wide(text, runs);
  if (!winsvc::ToBytes(wide, CP_UTF8, log + start, sizeof log - start - (sizeof kLineBreak - 1))) return false;
  lstrcatA(log, kLineBreak);
  return WriteLog(log);
}

}  // namespace

bool InstallServices::LogFailures(const char* readAs, const char* text, const Utf16Runs& runs) {
  return WriteTextLog(readAs, text, runs);
}

bool InstallServices::LogSuccess(const char* readAs) { return WriteTextLog(readAs, texts::kDoneLog, Utf16Runs()); }

namespace {

class RealInstallServices : public InstallServices {};

// At namespace scope, so that no guarded local static drags the C++
// runtime's locking into the program.
RealInstallServices g_realServices;

}  // namespace

InstallServices& InstallServices::Real() { return g_realServices; }
