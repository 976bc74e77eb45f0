#include "winsvc/files.h"

#include <shlwapi.h>
#include <winioctl.h>

#include "winsvc/scoped.h"

namespace winsvc {

DWORD CreateFolder(const wchar_t* path) {
  // Windows refuses a longer path itself; Wine would make it, and the run
  // must meet the same limit on both.
  if (lstrlenW(path) > kMaxFolderPathCharacters) return ERROR_FILENAME_EXCED_RANGE;
  SECURITY_ATTRIBUTES security;
  ZeroMemory(&security, sizeof security);
  security.nLength = sizeof security;
  return CreateDirectoryW(path, &security) ? 0 : GetLastError();
}

namespace {

// Our temporary files are named kTemporaryPrefix and four of kDigits, and
// nothing else is: a file left by an interrupted run is known by exactly that.
const wchar_t kTemporaryPrefix[] = L"~mv";
const wchar_t kDigits[] = L"0123456789ABCDEF";
const int kTemporaryPrefixLength = sizeof kTemporaryPrefix / sizeof kTemporaryPrefix[0] - 1;
const int kTemporaryDigits = 4;

// The destination's folder with its trailing backslash, "." for a bare name.
DWORD FormFolderOf(const wchar_t* destination, wchar_t (&folder)[MAX_PATH]) {
  ZeroMemory(folder, sizeof folder);
  lstrcpynW(folder, destination, MAX_PATH);
  PathRemoveFileSpecW(folder);
  if (folder[0] == L'\0') lstrcpyW(folder, L".");
  return PathAddBackslashW(folder) ? 0 : ERROR_FILENAME_EXCED_RANGE;
}

// A temporary name in the destination's folder, so that the final rename
// stays on one volume and happens in one step. Short, so that it fits
// wherever a folder the run can make holds a file.
DWORD FormTemporaryName(const wchar_t* destination, UINT unique, wchar_t (&temporary)[MAX_PATH]) {
  const int nameLength = kTemporaryPrefixLength + kTemporaryDigits;
  if (FormFolderOf(destination, temporary) != 0 || lstrlenW(temporary) + nameLength >= MAX_PATH)
    return ERROR_FILENAME_EXCED_RANGE;
  lstrcatW(temporary, kTemporaryPrefix);
  wchar_t* digits = temporary + lstrlenW(temporary);
  for (int i = kTemporaryDigits - 1; i >= 0; --i, unique >>= 4) digits[i] = kDigits[unique & 0xF];
  // The buffer still holds the rest of the destination's name.
  digits[kTemporaryDigits] = L'\0';
  return 0;
}

bool IsTemporaryName(const wchar_t* name) {
  if (lstrlenW(name) != kTemporaryPrefixLength + kTemporaryDigits ||
      StrCmpNW(name, kTemporaryPrefix, kTemporaryPrefixLength) != 0)
    return false;
  for (const wchar_t* digit = name + kTemporaryPrefixLength; *digit; ++digit)
    if (StrChrW(kDigits, *digit) == NULL) return false;
  return true;
}

void RemoveTemporary(const wchar_t* path) {
  // The copy carries the source's attributes; a read-only one would stay.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
}

// A run ended between the copy and the rename (power loss, a killed
// process) leaves its temporary file; each later run in that folder would
// leave one more. The search also matches short names and shorter names,
// so each name found is checked whole; folders and links are never ours.
void RemoveLeftTemporaries(const wchar_t* destination) {
  wchar_t folder[MAX_PATH];
  if (FormFolderOf(destination, folder) != 0) return;
  const int folderLength = lstrlenW(folder);
  wchar_t pattern[MAX_PATH];
  if (folderLength + kTemporaryPrefixLength + kTemporaryDigits >= MAX_PATH) return;
  lstrcpyW(pattern, folder);
  lstrcatW(pattern, kTemporaryPrefix);
  for (int i = 0; i < kTemporaryDigits; ++i) lstrcatW(pattern, L"?");
  WIN32_FIND_DATAW found;
  const ScopedFind find(FindFirstFileW(pattern, &found));
  if (!find.IsValid()) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (!IsTemporaryName(found.cFileName)) continue;
    // The name found fits beside the folder: the pattern of its length did.
    wchar_t path[MAX_PATH];
    lstrcpyW(path, folder);
    lstrcatW(path, found.cFileName);
    RemoveTemporary(path);
  } while (FindNextFileW(find.Get(), &found));
}

// NTFS journals the rename but not the data: without this, a power loss
// after the rename can leave an empty file where the old one was. A copy
// may carry a read-only attribute, which refuses the write access a flush
// needs; it is set aside for the flush only.
DWORD FlushToDisk(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly && !SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY)) return GetLastError();
  DWORD error = 0;
  {
    ScopedHandle file(CreateFileW(path, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL));
    if (!file.IsValid() || !FlushFileBuffers(file.Get()) || !file.Close()) error = GetLastError();
  }
  if (readOnly && !SetFileAttributesW(path, attributes) && error == 0) error = GetLastError();
  return error;
}

bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Renames the finished temporary file over path in one step. A rename
// replaces a link that stands there, never what lies behind it.
DWORD RenameOver(const wchar_t* temporary, const wchar_t* path) {
  return MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING) ? 0 : GetLastError();
}

// Windows refuses to replace a read-only file, Wine would rename over it;
// both must meet the same rule.
bool IsReadOnly(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

class CopyContent : public TemporaryContent {
 public:
  explicit CopyContent(const wchar_t* source) : source_(source) {}
  DWORD Write(const wchar_t* temporary) override { return CopyFileW(source_, temporary, TRUE) ? 0 : GetLastError(); }

 private:
  const wchar_t* source_;
};

class BytesContent : public TemporaryContent {
 public:
  BytesContent(const void* bytes, DWORD size) : bytes_(bytes), size_(size) {}
  DWORD Write(const wchar_t* temporary) override {
    ScopedHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL));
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

DWORD ReplaceWith(const wchar_t* destination, TemporaryContent& content) {
  if (IsReadOnly(destination)) return ERROR_ACCESS_DENIED;
  RemoveLeftTemporaries(destination);
  // A name taken since (another program's file, a planted link, one of ours
  // that could not be removed) is passed over for the next.
  const UINT first = GetTickCount();
  wchar_t temporary[MAX_PATH];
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

DWORD ReplaceWithCopy(const wchar_t* source, const wchar_t* destination) {
  CopyContent content(source);
  return ReplaceWith(destination, content);
}

bool RemoveFile(const wchar_t* path) { return DeleteFileW(path) != FALSE; }

bool GetFullPath(const wchar_t* path, wchar_t* buffer, DWORD characters) {
  ZeroMemory(buffer, characters * sizeof buffer[0]);
  const DWORD length = GetFullPathNameW(path, characters, buffer, NULL);
  if (length == 0 || length >= characters) {
    ZeroMemory(buffer, characters * sizeof buffer[0]);
    return false;
  }
  return true;
}

bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLink(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  const ScopedHandle point(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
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

bool IsInUse(const wchar_t* path) {
  // Asks for writing without writing: an executable whose program runs, or
  // a file opened without write sharing, refuses it as a sharing violation.
  const ScopedHandle file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                      OPEN_EXISTING, 0, NULL));
  if (file.IsValid()) return false;
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

namespace {

// Opens for nothing but its attributes, sharing everything, so that a file
// another program holds open can still be identified.
bool ReadIdentity(const wchar_t* path, BY_HANDLE_FILE_INFORMATION* identity) {
  const ScopedHandle file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL));
  return file.IsValid() && GetFileInformationByHandle(file.Get(), identity) != FALSE;
}

}  // namespace

bool IsSameFile(const wchar_t* first, const wchar_t* second) {
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  if (!ReadIdentity(first, &one) || !ReadIdentity(second, &other)) return false;
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

bool ReplaceWithBytes(const wchar_t* path, const void* bytes, DWORD size) {
  BytesContent content(bytes, size);
  return ReplaceWith(path, content) == 0;
}

FileBytes::FileBytes(const wchar_t* path) : bytes_(NULL), size_(0), read_(false), error_(0) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, so it is
  // never taken for an empty file. An open's sharing must admit the access
  // of every handle already open ("Creating and Opening Files", on
  // dwShareMode): sharing reading alone fails against an editor's write
  // access or a sync client's delete access.
  const ScopedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
  LARGE_INTEGER size;
  if (!file.IsValid() || !GetFileSizeEx(file.Get(), &size)) {
    error_ = GetLastError();
    return;
  }
  // One ReadFile takes a DWORD; what the process could not hold is refused.
  if (size.QuadPart < 0 || size.QuadPart >= 0x7FFFFFFF) {
    error_ = ERROR_FILE_TOO_LARGE;
    return;
  }
  const DWORD total = static_cast<DWORD>(size.QuadPart);
  // One byte more for a terminator, so that even an empty file has bytes
  // to point at and a reader that overruns the size meets a zero.
  char* bytes = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, total + 1));
  if (bytes == NULL) {
    error_ = ERROR_NOT_ENOUGH_MEMORY;
    return;
  }
  DWORD done = 0;
  while (done < total) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes + done, total - done, &got, NULL)) {
      error_ = GetLastError();
      break;
    }
    // A file cut short while it was read is not the file the size described.
    if (got == 0) {
      error_ = ERROR_HANDLE_EOF;
      break;
    }
    done += got;
  }
  if (done != total) {
    HeapFree(GetProcessHeap(), 0, bytes);
    return;
  }
  bytes[total] = '\0';
  bytes_ = bytes;
  size_ = total;
  read_ = true;
}

FileBytes::~FileBytes() {
  if (bytes_ != NULL) HeapFree(GetProcessHeap(), 0, bytes_);
}

}  // namespace winsvc
