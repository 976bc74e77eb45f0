// The installer's one dialog (template IDD_INSTALL) and the functions around
// its dialog procedure.
#pragma once
#include <windows.h>

#include "installer/services.h"

// The dialog's results: after a cancel or a run in which everything
// succeeded, and after a run that left something undone.
const INT_PTR kDialogDone = 1;
const INT_PTR kDialogIncomplete = 2;

// The dialog's init value is the InstallServices* the run uses; 0 gives the
// real ones.
INT_PTR CALLBACK InstallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Caption, folder field and check boxes from the setup description.
void InitInstallDialog(HWND dialog);

// Moves the window to the middle of the desktop and shows it; always 0.
int CenterOnDesktop(HWND window);

// The shell's folder picker; the chosen folder replaces the folder field.
void BrowseInstallFolder(HWND dialog);
int CALLBACK BrowseCallback(HWND picker, UINT message, LPARAM lParam, LPARAM data);

// The installation run behind the install button: true when everything
// succeeded. The first form uses InstallServices::Real().
void RunInstall(HWND dialog);
bool RunInstall(HWND dialog, InstallServices& services);

// What the program does: makes the progress bar's class available, runs the
// dialog modally, and gives the exit code: 0 after a cancel or a full
// success, 1 otherwise. services 0 means the real ones.
int RunSetup(HINSTANCE instance, InstallServices* services);
