// What a program asks about itself: its own path, and whether it runs twice.
#pragma once
#include <windows.h>

namespace winsvc {

// The running executable's full path in a zeroed buffer of at least
// MAX_PATH bytes. False when it is not available, and also when it did not
// fit, since a cut path would name some other folder.
bool GetExecutablePath(char* buffer, DWORD size);

// Cuts the last component in place; false when there was none to remove.
bool RemoveLastComponent(char* path);

// Creates the named single-instance marker, never closed; true when another
// process already holds the name.
bool ClaimSingleInstance(const char* name, bool* alreadyRunning);

}  // namespace winsvc
