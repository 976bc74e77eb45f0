#include <windows.h>

#include "installer/install_dialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return RunSetup(instance, NULL); }
