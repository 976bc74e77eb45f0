// The package's custom action DLL. Windows Installer calls the entry by its
// plain name, so the build exports it undecorated.
#include <windows.h>

#include "installer/msi/close_running.h"

namespace {

// Long enough for a frame to leave an open dialog or menu first; a copy that
// does not end by then has its files replaced when Windows next starts.
const DWORD kCloseWaitMilliseconds = 15000;

}  // namespace

// The installer's session handle is not needed: the action reads no
// property and never fails the installation.
extern "C" __declspec(dllexport) UINT __stdcall CloseMorvalen(unsigned long) {
  msi_actions::CloseMorvalenFrames(kCloseWaitMilliseconds);
  return ERROR_SUCCESS;
}
