#include "winsvc/files.h"

#include <shlwapi.h>

#include "winsvc/scoped.h"

namespace winsvc {

DWORD CreateFolder(const char* path) {
  // Windows refuses a longer path itself; Wine would make it, and the run
  // must meet the same limit on both.
  const int characters = MultiByteToWideChar(CP_ACP, 0, path, -1, NULL, 0) - 1;
  if (characters > kMaxFolderPathCharacters) return ERROR_FILENAME_EXCED_RANGE;
  SECURITY_ATTRIBUTES security;
  ZeroMemory(&security, sizeof security);
  security.nLength = sizeof security;
  return CreateDirectoryA(path, &security) ? 0 : GetLastError();
}

namespace {

// A temporary name in the destination's folder, so that the final rename
// stays on one volume and happens in one step. Short, so that it fits
// wherever a folder the run can make holds a file.
DWORD FormTemporaryName(const char* destination, UINT unique, char (&temporary)[MAX_PATH]) {
  static const char kPrefix[] = "~mv";
  static const char kDigits[] = "0123456789ABCDEF";
  ZeroMemory(temporary, sizeof temporary);
  lstrcpynA(temporary, destination, sizeof temporary);
  PathRemoveFileSpecA(temporary);
  if (temporary[0] == '\0') lstrcpyA(temporary, ".");
  const int nameLength = sizeof kPrefix - 1 + 4;
  if (!PathAddBackslashA(temporary) || lstrlenA(temporary) + nameLength >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  lstrcatA(temporary, kPrefix);
  char* digits = temporary + lstrlenA(temporary);
  for (int i = 3; i >= 0; --i, unique >>= 4) digits[i] = kDigits[unique & 0xF];
  return 0;
}

void RemoveTemporary(const char* path) {
  // The copy carries the source's attributes; a read-only one would stay.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path);
}

// Makes a new file under a temporary name beside path with make, which
// creates its file only where no name stands and gives the system's error
// code: a name taken meanwhile, a planted link among them, is passed over,
// never written through, and the next try takes another name.
template <typename Make>
DWORD MakeTemporaryBeside(const char* path, char (&temporary)[MAX_PATH], Make make) {
  const UINT first = GetTickCount();
  DWORD error = ERROR_FILE_EXISTS;
  for (UINT attempt = 0; attempt < 16 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS); ++attempt) {
    error = FormTemporaryName(path, first + attempt, temporary);
    if (error != 0) return error;
    error = make(temporary);
    if (error != 0 && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) RemoveTemporary(temporary);
  }
  return error;
}

// Renames the finished temporary file over path in one step. A rename
// replaces a link that stands there, never what lies behind it.
DWORD RenameOver(const char* temporary, const char* path) {
  if (MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) return 0;
  const DWORD error = GetLastError();
  RemoveTemporary(temporary);
  return error;
}

// Windows refuses to replace a read-only file, Wine would rename over it;
// both must meet the same rule.
bool IsReadOnly(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

DWORD ReplaceWithCopy(const char* source, const char* destination) {
  if (IsReadOnly(destination)) return ERROR_ACCESS_DENIED;
  char temporary[MAX_PATH];
  const DWORD error = MakeTemporaryBeside(destination, temporary, [source](const char* name) -> DWORD {
    return CopyFileA(source, name, TRUE) ? 0 : GetLastError();
  });
  return error != 0 ? error : RenameOver(temporary, destination);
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

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReparsePoint(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsInUse(const char* path) {
  // Asks for writing without writing: an executable whose program runs, or
  // a file opened without write sharing, refuses it as a sharing violation.
  const ScopedHandle file(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                      OPEN_EXISTING, 0, NULL));
  if (file.IsValid()) return false;
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

namespace {

// Opens for nothing but its attributes, sharing everything, so that a file
// another program holds open can still be identified.
bool ReadIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* identity) {
  const ScopedHandle file(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL));
  return file.IsValid() && GetFileInformationByHandle(file.Get(), identity) != FALSE;
}

}  // namespace

bool IsSameFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  if (!ReadIdentity(first, &one) || !ReadIdentity(second, &other)) return false;
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

bool ReplaceWithBytes(const char* path, const void* bytes, DWORD size) {
  if (IsReadOnly(path)) return false;
  char temporary[MAX_PATH];
  const DWORD error = MakeTemporaryBeside(path, temporary, [bytes, size](const char* name) -> DWORD {
    ScopedHandle file(CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL));
    if (!file.IsValid()) return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes, size, &written, NULL)) return GetLastError();
    if (written != size) return ERROR_DISK_FULL;
    return file.Close() ? 0 : GetLastError();
  });
  return error == 0 && RenameOver(temporary, path) == 0;
}

}  // namespace winsvc
