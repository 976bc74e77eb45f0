// A DLL that does nothing, put beside a program under the name of a system
// DLL: wherever the program loads it from, the loader's trace shows.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
