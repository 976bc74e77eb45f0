#include "installer/msi/close_running.h"

#include "scheduler/core/texts.h"
#include "winsvc/files.h"

namespace msi_actions {

namespace {

// The framework names each class it registers after this prefix and the
// class's properties, so only the prefix is fixed.
const char kFrameworkClassPrefix[] = "Framework:";

// One copy runs per session; a few more cover other sessions' frames that
// this desktop cannot hold anyway.
const int kMaxFrames = 8;

// The processes of the frames asked to close, each held from before its
// close, so that an exit in between still counts as the end waited for.
struct FrameProcesses {
  const wchar_t* image;
  HANDLE processes[kMaxFrames];
  int count;

  ~FrameProcesses() {
    for (int i = 0; i < count; ++i) ::CloseHandle(processes[i]);
  }
};

// PROCESS_QUERY_LIMITED_INFORMATION is what QueryFullProcessImageNameW needs,
// and it is granted on another user's or an elevated process too:
// https://learn.microsoft.com/en-us/windows/win32/procthread/process-security-and-access-rights
const DWORD kQueryAndWait = PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;

bool RunsImage(HANDLE process, const wchar_t* image) {
  // A path beyond MAX_PATH is not one the package installs to.
  wchar_t name[MAX_PATH];
  DWORD length = MAX_PATH;
  if (!::QueryFullProcessImageNameW(process, 0, name, &length)) return false;
  return IsInstalledProgram(name, image);
}

// A drive's root or a share's, as INSTALLDIR is: a relative name would be
// taken against whatever the current folder is.
bool IsFullPath(const wchar_t* path) {
  const wchar_t letter = static_cast<wchar_t>(path[0] | 0x20);
  return (letter >= L'a' && letter <= L'z' && path[1] == L':' && path[2] == L'\\') ||
         (path[0] == L'\\' && path[1] == L'\\');
}

BOOL CALLBACK CloseFrame(HWND window, LPARAM data) {
  FrameProcesses* found = reinterpret_cast<FrameProcesses*>(data);
  if (!IsMorvalenFrame(window)) return TRUE;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  HANDLE process = ::OpenProcess(kQueryAndWait, FALSE, processId);
  if (process == nullptr) return TRUE;
  if (!RunsImage(process, found->image)) {
    ::CloseHandle(process);
    return TRUE;
  }
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  found->processes[found->count++] = process;
  return found->count < kMaxFrames;
}

}  // namespace

bool IsMorvalenFrame(HWND window) {
  char caption[sizeof texts::kAppTitle + 1] = {};
  char className[sizeof kFrameworkClassPrefix] = {};
  ::GetWindowTextA(window, caption, sizeof caption);
  ::GetClassNameA(window, className, sizeof className);
  return lstrcmpA(caption, texts::kAppTitle) == 0 && lstrcmpA(className, kFrameworkClassPrefix) == 0;
}

bool IsInstalledProgram(const wchar_t* running, const wchar_t* installed) {
  if (!IsFullPath(installed)) return false;
  switch (winsvc::CompareFiles(running, installed)) {
    case files::FILES_SAME:
      return true;
    case files::FILES_DIFFERENT:
      return false;
    case files::FILES_UNKNOWN:
      break;
  }
  // The file system's own comparison of names: ordinal, case folded by the
  // system's upper-case table, never by a locale.
  // https://learn.microsoft.com/en-us/windows/win32/api/stringapiset/nf-stringapiset-comparestringordinal
  return ::CompareStringOrdinal(running, -1, installed, -1, TRUE) == CSTR_EQUAL;
}

bool ProcessRunsImage(DWORD processId, const wchar_t* image) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  const bool runs = RunsImage(process, image);
  ::CloseHandle(process);
  return runs;
}

int CloseMorvalenFrames(const wchar_t* image, DWORD timeoutMilliseconds) {
  FrameProcesses found = {image, {}, 0};
  if (image[0] == L'\0') return 0;
  ::EnumWindows(CloseFrame, reinterpret_cast<LPARAM>(&found));
  if (found.count > 0) ::WaitForMultipleObjects(found.count, found.processes, TRUE, timeoutMilliseconds);
  return found.count;
}

}  // namespace msi_actions
