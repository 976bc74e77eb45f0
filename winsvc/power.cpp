#include "winsvc/power.h"

namespace winsvc {

namespace {

bool IsNtFamily() {
  OSVERSIONINFOA version;
  ZeroMemory(&version, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace

bool EnableShutdownPrivilege(HANDLE* token) {
  if (!IsNtFamily()) return true;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token)) return false;
  TOKEN_PRIVILEGES privileges;
  ZeroMemory(&privileges, sizeof privileges);
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) return false;
  return AdjustTokenPrivileges(*token, FALSE, &privileges, 0, NULL, NULL) != FALSE && GetLastError() == ERROR_SUCCESS;
}

bool ForceExitWindows(UINT flags) { return ExitWindowsEx(flags, 0) != FALSE; }

}  // namespace winsvc
