#include "winsvc/process.h"

#include <shlwapi.h>

namespace winsvc {

bool GetExecutablePath(char* buffer, DWORD size) {
  ZeroMemory(buffer, size);
  const DWORD length = GetModuleFileNameA(NULL, buffer, size);
  if (length == 0 || length >= size) {
    ZeroMemory(buffer, size);
    return false;
  }
  return true;
}

bool RemoveLastComponent(char* path) { return PathRemoveFileSpecA(path) != FALSE; }

bool ClaimSingleInstance(const char* name, bool* alreadyRunning) {
  HANDLE mutex = CreateMutexA(NULL, FALSE, name);
  *alreadyRunning = GetLastError() == ERROR_ALREADY_EXISTS;
  return mutex != NULL;
}

}  // namespace winsvc
