#include "installer/msi/close_running.h"

#include "scheduler/core/texts.h"

namespace msi_actions {

namespace {

// The framework names each class it registers after this prefix and the
// class's properties, so only the prefix is fixed.
const char kFrameworkClassPrefix[] = "Framework:";

// One copy runs per session; a few more cover other sessions' frames that
// this desktop cannot hold anyway.
const int kMaxFrames = 8;

struct FrameProcesses {
  HANDLE processes[kMaxFrames];
  int count;
};

BOOL CALLBACK CloseFrame(HWND window, LPARAM data) {
  FrameProcesses* found = reinterpret_cast<FrameProcesses*>(data);
  if (!IsMorvalenFrame(window)) return TRUE;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  // The handle is taken before the close, so that an exit in between still
  // counts as the end that is waited for.
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  if (process != nullptr) found->processes[found->count++] = process;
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

int CloseMorvalenFrames(DWORD timeoutMilliseconds) {
  FrameProcesses found = {};
  ::EnumWindows(CloseFrame, reinterpret_cast<LPARAM>(&found));
  if (found.count > 0) ::WaitForMultipleObjects(found.count, found.processes, TRUE, timeoutMilliseconds);
  for (int i = 0; i < found.count; ++i) ::CloseHandle(found.processes[i]);
  return found.count;
}

}  // namespace msi_actions
