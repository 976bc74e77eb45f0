// Ends a running tray program politely before the package replaces or
// removes its files: the close its own menu's exit sends, never a kill.
#pragma once
#include <windows.h>

namespace msi_actions {

// The tray program's hidden frame: captioned with the application title, of
// a window class the program's framework generated.
bool IsMorvalenFrame(HWND window);

// Sends WM_CLOSE to every frame on this desktop and waits, up to the time
// given in all, for their processes to end. Gives how many frames were
// asked; a process that outlasts the wait is left running.
int CloseMorvalenFrames(DWORD timeoutMilliseconds);

}  // namespace msi_actions
