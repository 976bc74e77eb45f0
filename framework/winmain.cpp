// The program's entry: kept apart so that test programs, which bring their
// own main, can link the rest of the framework.
#include <windows.h>

#include "framework/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return AfxWinMain(instance); }
