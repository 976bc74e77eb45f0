// What a program asks about itself: where its DLLs come from, its own path,
// and whether it runs twice.
#pragma once
#include <windows.h>

namespace winsvc {

enum DllSearchRule {
  DLL_SEARCH_SYSTEM_ONLY,           // only the system folder
  DLL_SEARCH_NO_CURRENT_DIRECTORY,  // the program's folder and the system's
  DLL_SEARCH_UNCHANGED,             // the system's default order
};

// Restricts the DLLs loaded from now on to the system folder, so that a DLL
// someone put beside the program (a download folder, an unpacked archive) is
// never loaded by the shell, COM or the themes. Called first thing in WinMain.
// A Windows 7 without the update that brings SetDefaultDllDirectories gets
// the best it offers: the current directory left out of the search.
DllSearchRule RestrictDllSearch();

// Loads the common controls and registers the given classes (ICC_ flags).
// Loaded at run time, after RestrictDllSearch, rather than imported: the
// library is no system-folder DLL but the manifest's side-by-side version 6,
// and what it loads in turn (the themes among it) would otherwise be looked
// for beside the program before WinMain could restrict anything.
bool LoadCommonControls(DWORD classes);

// The whole command line, program name first, as the system keeps it.
const wchar_t* CommandLine();

// The running executable's full path in a zeroed buffer of that many
// characters, as the system keeps it (UTF-16, whatever the code page). False
// when it is not available, and also when it did not fit, since a cut path
// would name some other folder.
bool GetExecutablePath(wchar_t* buffer, DWORD characters);

// Cuts the last component in place; false when there was none to remove.
bool RemoveLastComponent(wchar_t* path);

// Creates the named single-instance marker, never closed; true when another
// process already holds the name.
bool ClaimSingleInstance(const char* name, bool* alreadyRunning);

}  // namespace winsvc
