// setup.exe's entry behind WinMain: the dialog, or the silent run the
// command line asks for.
#pragma once
#include <windows.h>

#include "installer/services.h"

// Exit codes of a silent run; the dialog's are those of RunSetup.
const int kSilentDone = 0;
const int kSilentIncomplete = 1;
const int kCommandNotUnderstood = 2;

// The dialog (RunSetup), unless the line asks for the silent run. With "/S",
// the run the install button would start, with no window: the folder from
// the description or "/D=", the check states the dialog would start with,
// and in setup.log the failure list, or after a complete run a line saying
// so. A silent line not understood does nothing. services 0 means the real
// ones.
int RunSetupCommand(HINSTANCE instance, const wchar_t* commandLine, InstallServices* services);
