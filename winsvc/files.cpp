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

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// Opens for nothing but its attributes, sharing everything, so that a file
// another program holds open can still be identified.
bool ReadIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* identity) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool read = GetFileInformationByHandle(file, identity) != FALSE;
  CloseHandle(file);
  return read;
}

}  // namespace

bool IsSameFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  if (!ReadIdentity(first, &one) || !ReadIdentity(second, &other)) return false;
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace winsvc
