// The program's side of Restart Manager, which Windows Installer drives to
// close a running program whose file an update replaces, and to start it
// again after.
#pragma once

namespace winsvc {

// Asks Windows to start the program again, with no arguments, after Restart
// Manager closed it for an update and after a crash or a hang; not after a
// reboot, where the logon entry starts it. False when Windows refused.
bool RegisterForRestart();

}  // namespace winsvc
