#include "winsvc/files.h"

#include <shlwapi.h>

namespace winsvc {

bool CreateFolder(const char* path) {
  SECURITY_ATTRIBUTES security;
  ZeroMemory(&security, sizeof security);
  security.nLength = sizeof security;
  return CreateDirectoryA(path, &security) != FALSE;
}

bool CopyFileReplacing(const char* source, const char* destination) {
  return CopyFileA(source, destination, FALSE) != FALSE;
}

bool RemoveFile(const char* path) { return DeleteFileA(path) != FALSE; }

void RemoveExtension(char* name) { PathRemoveExtensionA(name); }

bool GetFullPath(const char* path, char* buffer, DWORD size) {
  ZeroMemory(buffer, size);
  const DWORD length = GetFullPathNameA(path, size, buffer, NULL);
  if (length == 0 || length >= size) {
    ZeroMemory(buffer, size);
    return false;
  }
  return true;
}

}  // namespace winsvc
