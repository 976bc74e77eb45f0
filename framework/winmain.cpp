// The program's entry: kept apart so that test programs, which bring their
// own main, can link the rest of the framework.
#include <windows.h>

#include "framework/app.h"
#include "winsvc/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  winsvc::RestrictDllSearch();
  return AfxWinMain(instance);
}
