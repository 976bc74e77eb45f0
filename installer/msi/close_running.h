// Ends a running tray program politely before the package replaces or
// removes its files: the close its own menu's exit sends, never a kill.
#pragma once
#include <windows.h>

namespace msi_actions {

// The tray program's hidden frame: captioned with the application title, of
// a window class the program's framework generated.
bool IsMorvalenFrame(HWND window);

// Whether the process runs the program file given, a full path. Windows
// compares file names ordinally and without case; a process whose image
// name cannot be read is taken as another program's.
bool ProcessRunsImage(DWORD processId, const wchar_t* image);

// Sends WM_CLOSE to every frame on this desktop whose process runs the image
// given, and waits, up to the time given in all, for those processes to end.
// Gives how many frames were asked; a process that outlasts the wait is left
// running. A copy of the program in another folder is another installation,
// with a schedule of its own, and is never asked.
int CloseMorvalenFrames(const wchar_t* image, DWORD timeoutMilliseconds);

}  // namespace msi_actions
