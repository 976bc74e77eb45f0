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
  // Each step needs what the one before produced (a token to adjust, the
  // privilege's id to enable), so a failed step ends the chain. Nothing is
  // reported here: without the privilege the forced exit itself fails, and
  // that failure, with the system's words for it, is what the user sees.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token)) return false;
  TOKEN_PRIVILEGES privileges;
  ZeroMemory(&privileges, sizeof privileges);
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) return false;
  return AdjustTokenPrivileges(*token, FALSE, &privileges, 0, NULL, NULL) != FALSE && GetLastError() == ERROR_SUCCESS;
}

DWORD ForceExitWindows(UINT flags) {
  // Every exit this program forces was set up by the user beforehand: the
  // system's shutdown log records it as planned, not as a failure.
  const DWORD reason = SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;
  if (ExitWindowsEx(flags, reason)) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

}  // namespace winsvc
