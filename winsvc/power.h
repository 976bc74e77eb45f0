// Forcing Windows to end, and the privilege that needs.
#pragma once
#include <windows.h>

namespace winsvc {

// On the NT family, opens the process token into *token (kept open for the
// life of the process) and enables the shutdown privilege; elsewhere does
// nothing. The outcome is for tests: callers go on either way.
bool EnableShutdownPrivilege(HANDLE* token);

// Restart, shutdown or power-off without asking running programs, logged as
// planned; returns at once. ERROR_SUCCESS when Windows took the request, else
// the system's error (the privilege missing, a policy, a remote session).
DWORD ForceExitWindows(UINT flags);

}  // namespace winsvc
