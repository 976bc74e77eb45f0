#include <windows.h>

#include "installer/install_dialog.h"
#include "winsvc/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  winsvc::RestrictDllSearch();
  return RunSetup(instance, NULL);
}
