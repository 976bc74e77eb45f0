#include "winsvc/files.h"

#include <shlwapi.h>
#include <winioctl.h>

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

// Our temporary files are named kTemporaryPrefix and four of kDigits, and
// nothing else is: a file left by an interrupted run is known by exactly that.
const char kTemporaryPrefix[] = "~mv";
const char kDigits[] = "0123456789ABCDEF";
const int kTemporaryDigits = 4;

// The destination's folder with its trailing backslash, "." for a bare name.
DWORD FormFolderOf(const char* destination, char (&folder)[MAX_PATH]) {
  ZeroMemory(folder, sizeof folder);
  lstrcpynA(folder, destination, sizeof folder);
  PathRemoveFileSpecA(folder);
  if (folder[0] == '\0') lstrcpyA(folder, ".");
  return PathAddBackslashA(folder) ? 0 : ERROR_FILENAME_EXCED_RANGE;
}

// A temporary name in the destination's folder, so that the final rename
// stays on one volume and happens in one step. Short, so that it fits
// wherever a folder the run can make holds a file.
DWORD FormTemporaryName(const char* destination, UINT unique, char (&temporary)[MAX_PATH]) {
  const int nameLength = sizeof kTemporaryPrefix - 1 + kTemporaryDigits;
  if (FormFolderOf(destination, temporary) != 0 || lstrlenA(temporary) + nameLength >= MAX_PATH)
    return ERROR_FILENAME_EXCED_RANGE;
  lstrcatA(temporary, kTemporaryPrefix);
  char* digits = temporary + lstrlenA(temporary);
  for (int i = kTemporaryDigits - 1; i >= 0; --i, unique >>= 4) digits[i] = kDigits[unique & 0xF];
  // The buffer still holds the rest of the destination's name.
  digits[kTemporaryDigits] = '\0';
  return 0;
}

bool IsTemporaryName(const char* name) {
  const int prefixLength = sizeof kTemporaryPrefix - 1;
  if (lstrlenA(name) != prefixLength + kTemporaryDigits || StrCmpNA(name, kTemporaryPrefix, prefixLength) != 0)
    return false;
  for (const char* digit = name + prefixLength; *digit; ++digit)
    if (StrChrA(kDigits, *digit) == NULL) return false;
  return true;
}

void RemoveTemporary(const char* path) {
  // The copy carries the source's attributes; a read-only one would stay.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path);
}

// A run ended between the copy and the rename (power loss, a killed
// process) leaves its temporary file; each later run in that folder would
// leave one more. The search also matches short names and shorter names,
// so each name found is checked whole; folders and links are never ours.
void RemoveLeftTemporaries(const char* destination) {
  char folder[MAX_PATH];
  if (FormFolderOf(destination, folder) != 0) return;
  const int folderLength = lstrlenA(folder);
  char pattern[MAX_PATH];
  if (folderLength + static_cast<int>(sizeof kTemporaryPrefix) + kTemporaryDigits > MAX_PATH) return;
  lstrcpyA(pattern, folder);
  lstrcatA(pattern, kTemporaryPrefix);
  for (int i = 0; i < kTemporaryDigits; ++i) lstrcatA(pattern, "?");
  WIN32_FIND_DATAA found;
  const ScopedFind find(FindFirstFileA(pattern, &found));
  if (!find.IsValid()) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (!IsTemporaryName(found.cFileName)) continue;
    char path[MAX_PATH];
    lstrcpyA(path, folder);
    lstrcatA(path, found.cFileName);
    RemoveTemporary(path);
  } while (FindNextFileA(find.Get(), &found));
}

// NTFS journals the rename but not the data: without this, a power loss
// after the rename can leave an empty file where the old one was. A copy
// may carry a read-only attribute, which refuses the write access a flush
// needs; it is set aside for the flush only.
DWORD FlushToDisk(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly && !SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY)) return GetLastError();
  DWORD error = 0;
  {
    ScopedHandle file(CreateFileA(path, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL));
    if (!file.IsValid() || !FlushFileBuffers(file.Get()) || !file.Close()) error = GetLastError();
  }
  if (readOnly && !SetFileAttributesA(path, attributes) && error == 0) error = GetLastError();
  return error;
}

bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Renames the finished temporary file over path in one step. A rename
// replaces a link that stands there, never what lies behind it.
DWORD RenameOver(const char* temporary, const char* path) {
  return MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING) ? 0 : GetLastError();
}

// Windows refuses to replace a read-only file, Wine would rename over it;
// both must meet the same rule.
bool IsReadOnly(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

class CopyContent : public TemporaryContent {
 public:
  explicit CopyContent(const char* source) : source_(source) {}
  DWORD Write(const char* temporary) override { return CopyFileA(source_, temporary, TRUE) ? 0 : GetLastError(); }

 private:
  const char* source_;
};

class BytesContent : public TemporaryContent {
 public:
  BytesContent(const void* bytes, DWORD size) : bytes_(bytes), size_(size) {}
  DWORD Write(const char* temporary) override {
    ScopedHandle file(CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL));
    if (!file.IsValid()) return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes_, size_, &written, NULL)) return GetLastError();
    if (written != size_) return ERROR_DISK_FULL;
    return file.Close() ? 0 : GetLastError();
  }

 private:
  const void* bytes_;
  DWORD size_;
};

}  // namespace

DWORD ReplaceWith(const char* destination, TemporaryContent& content) {
  if (IsReadOnly(destination)) return ERROR_ACCESS_DENIED;
  RemoveLeftTemporaries(destination);
  // A name taken since (another program's file, a planted link, one of ours
  // that could not be removed) is passed over for the next.
  const UINT first = GetTickCount();
  char temporary[MAX_PATH];
  DWORD error = ERROR_FILE_EXISTS;
  for (UINT attempt = 0; attempt < 16 && IsNameTaken(error); ++attempt) {
    error = FormTemporaryName(destination, first + attempt, temporary);
    if (error != 0) return error;
    error = content.Write(temporary);
  }
  if (IsNameTaken(error)) return error;  // every name tried was another's
  if (error == 0) error = FlushToDisk(temporary);
  if (error == 0) error = RenameOver(temporary, destination);
  if (error != 0) RemoveTemporary(temporary);
  return error;
}

DWORD ReplaceWithCopy(const char* source, const char* destination) {
  CopyContent content(source);
  return ReplaceWith(destination, content);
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

bool IsLink(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  const ScopedHandle point(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL));
  // A reparse point whose tag cannot be read may lead anywhere. Wine shows
  // its symbolic links and mount points so, with no tag to read.
  BYTE data[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  DWORD size = 0;
  if (!point.IsValid() ||
      !DeviceIoControl(point.Get(), FSCTL_GET_REPARSE_POINT, NULL, 0, data, sizeof data, &size, NULL) ||
      size < sizeof(DWORD))
    return true;
  DWORD tag = 0;
  CopyMemory(&tag, data, sizeof tag);
  return IsReparseTagNameSurrogate(tag) != 0;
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
  BytesContent content(bytes, size);
  return ReplaceWith(path, content) == 0;
}

}  // namespace winsvc
