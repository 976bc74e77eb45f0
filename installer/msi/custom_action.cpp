// The package's custom action DLL. Windows Installer calls the entry by its
// plain name, so the build exports it undecorated.
#include <windows.h>
#include <msiquery.h>

#include "installer/msi/close_running.h"

namespace {

// Long enough for a frame to leave an open dialog or menu first; a copy that
// does not end by then has its files replaced when Windows next starts.
const DWORD kCloseWaitMilliseconds = 15000;

// The package's StartMorvalenAgain and StartMorvalenOnRollback run on this
// property (tables.sql): only a copy that this installation ended is started
// again.
const char kClosedProperty[] = "MorvalenWasClosed";

// The program's file as the package's File table names it, in its folder.
const wchar_t kInstallFolderProperty[] = L"INSTALLDIR";
const wchar_t kProgramFileName[] = L"Morvalen.exe";

// The path of the program this package installs, or an empty text where the
// folder is unknown or too long to be a path the package installs to.
void InstalledProgramPath(MSIHANDLE session, wchar_t (&path)[MAX_PATH]) {
  DWORD length = MAX_PATH;
  const size_t nameLength = sizeof kProgramFileName / sizeof kProgramFileName[0];
  if (::MsiGetPropertyW(session, kInstallFolderProperty, path, &length) != ERROR_SUCCESS ||
      length + 1 + nameLength > MAX_PATH) {
    path[0] = L'\0';
    return;
  }
  // A folder property ends with its separator once costing has made it.
  if (length > 0 && path[length - 1] != L'\\') path[length++] = L'\\';
  lstrcpyW(path + length, kProgramFileName);
}

}  // namespace

// Never fails the installation: a copy that stays running only delays the
// file's replacement until Windows next starts.
extern "C" __declspec(dllexport) UINT __stdcall CloseMorvalen(MSIHANDLE session) {
  wchar_t program[MAX_PATH];
  InstalledProgramPath(session, program);
  if (msi_actions::CloseMorvalenFrames(program, kCloseWaitMilliseconds) > 0)
    ::MsiSetPropertyA(session, kClosedProperty, "1");
  return ERROR_SUCCESS;
}
