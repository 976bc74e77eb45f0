// The package's custom action DLL. Windows Installer calls the entry by its
// plain name, so the build exports it undecorated.
#include <windows.h>
#include <msiquery.h>

#include "installer/msi/close_running.h"

namespace {

// Long enough for a frame to leave an open dialog or menu first; a copy that
// does not end by then has its files replaced when Windows next starts.
const DWORD kCloseWaitMilliseconds = 15000;

// The package's StartMorvalenAgain runs on this property (tables.sql): only
// a copy that this installation ended is started again.
const char kClosedProperty[] = "MorvalenWasClosed";

}  // namespace

// Never fails the installation: a copy that stays running only delays the
// file's replacement until Windows next starts.
extern "C" __declspec(dllexport) UINT __stdcall CloseMorvalen(MSIHANDLE session) {
  if (msi_actions::CloseMorvalenFrames(kCloseWaitMilliseconds) > 0) ::MsiSetPropertyA(session, kClosedProperty, "1");
  return ERROR_SUCCESS;
}
