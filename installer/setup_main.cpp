/*
 * Narrows the DLL search before anything else, then exits with the setup command's result.
 */
#include <windows.h>

#include "installer/silent.h"
#include "winsvc/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  winsvc::RestrictDllSearch();
  return RunSetupCommand(instance, winsvc::CommandLine(), NULL);
}
