// RegisterApplicationRestart came with Vista; the program runs on Windows 7
// and later, and kernel32 exports it there (and in Wine). The rest of the
// build keeps the older headers' structure sizes, so only this file sees
// Vista's declarations.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include "winsvc/restart.h"

#include <windows.h>

namespace winsvc {

bool RegisterForRestart() {
  // "RegisterApplicationRestart function", learn.microsoft.com: the
  // executable's name is added by Windows, so an empty command line starts
  // it as the logon entry does. RESTART_NO_PATCH is left out, since the
  // restart after an update is the point ("Using Restart Manager with an
  // Existing Installer"); RESTART_NO_CRASH and RESTART_NO_HANG too, so that
  // the schedule lives on after a crash or a hang (Windows offers that
  // restart only to a program that ran 60 seconds); RESTART_NO_REBOOT is set,
  // since the logon entry starts the program after a reboot.
  return SUCCEEDED(RegisterApplicationRestart(L"", RESTART_NO_REBOOT));
}

}  // namespace winsvc
