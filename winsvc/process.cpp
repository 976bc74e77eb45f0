#include "winsvc/process.h"

#include <commctrl.h>
#include <shlwapi.h>

namespace winsvc {

DllSearchRule RestrictDllSearch() {
  // Looked up rather than imported: the programs must start on systems that
  // lack either function.
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  typedef BOOL(WINAPI * SetDefaultDllDirectoriesFunction)(DWORD);
  typedef BOOL(WINAPI * SetDllDirectoryFunction)(LPCWSTR);
  const SetDefaultDllDirectoriesFunction setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return DLL_SEARCH_SYSTEM_ONLY;
  const SetDllDirectoryFunction setDirectory = reinterpret_cast<SetDllDirectoryFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDllDirectoryW")));
  if (setDirectory && setDirectory(L"")) return DLL_SEARCH_NO_CURRENT_DIRECTORY;
  return DLL_SEARCH_UNCHANGED;
}

bool LoadCommonControls(DWORD classes) {
  typedef BOOL(WINAPI * InitFunction)(const INITCOMMONCONTROLSEX*);
  // By its base name, so that the manifest's version 6 is the one found; it
  // stays loaded for the life of the process.
  const HMODULE library = LoadLibraryA("comctl32.dll");
  if (library == NULL) return false;
  const InitFunction init =
      reinterpret_cast<InitFunction>(reinterpret_cast<void (*)()>(GetProcAddress(library, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX controls = {sizeof controls, classes};
  return init != NULL && init(&controls) != FALSE;
}

const wchar_t* CommandLine() { return GetCommandLineW(); }

bool GetExecutablePath(wchar_t* buffer, DWORD characters) {
  ZeroMemory(buffer, characters * sizeof buffer[0]);
  // A cut path fills the buffer and, on XP, is left unterminated: a length
  // that reaches the end is never a whole one.
  const DWORD length = GetModuleFileNameW(NULL, buffer, characters);
  if (length == 0 || length >= characters) {
    ZeroMemory(buffer, characters * sizeof buffer[0]);
    return false;
  }
  return true;
}

bool RemoveLastComponent(wchar_t* path) { return PathRemoveFileSpecW(path) != FALSE; }

bool ClaimSingleInstance(const char* name, bool* alreadyRunning) {
  // The claim is the open handle itself: it must hold until the process
  // ends, which closes it.
  const HANDLE mutex = CreateMutexA(NULL, FALSE, name);
  *alreadyRunning = GetLastError() == ERROR_ALREADY_EXISTS;
  return mutex != NULL;
}

}  // namespace winsvc
