// Ends a running tray program politely before the package replaces or
// removes its files: the close its own menu's exit sends, never a kill.
#pragma once
#include <windows.h>

namespace msi_actions {

// The tray program's hidden frame: captioned with the application title, of
// a window class the program's framework generated.
bool IsMorvalenFrame(HWND window);

// Whether a running program's file, as the system names it, is the
// installed file at the full path given: one file by its volume and file id
// (the rule setup.exe compares files by), however either is spelt, as a
// profile behind a junction or a path in its short form spell one file
// differently; where the ids cannot tell, the two paths compared as Windows
// compares file names, ordinally and without case. A name under which
// nothing stands is no running program's file, and a path that is not full
// names no installed one.
bool IsInstalledProgram(const wchar_t* running, const wchar_t* installed);

// Whether the process runs the program file given, a full path, by
// IsInstalledProgram; a process whose image name cannot be read is taken as
// another program's.
bool ProcessRunsImage(DWORD processId, const wchar_t* image);

// Sends WM_CLOSE to every frame on this desktop whose process runs the image
// given, and waits, up to the time given in all, for those processes to end.
// Gives how many frames were asked; a process that outlasts the wait is left
// running. A copy of the program in another folder is another installation,
// with a schedule of its own, and is never asked.
int CloseMorvalenFrames(const wchar_t* image, DWORD timeoutMilliseconds);

}  // namespace msi_actions
