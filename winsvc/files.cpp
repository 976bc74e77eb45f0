#include "winsvc/files.h"

#include <shlwapi.h>
#include <winioctl.h>

#include "common/utf16.h"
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
DWORD FormTemporaryPath(const wchar_t* destination, UINT unique, wchar_t (&temporary)[MAX_PATH]) {
  if (FormFolderOf(destination, temporary) != 0 ||
      lstrlenW(temporary) + static_cast<int>(files::kTemporaryNameLength) >= MAX_PATH)
    return ERROR_FILENAME_EXCED_RANGE;
  char16_t name[files::kTemporaryNameLength + 1];
  files::FormTemporaryName(unique, name);
  lstrcatW(temporary, AsWide(name));
  return 0;
}

void RemoveTemporary(const wchar_t* path) {
  // The copy carries the source's attributes; a read-only one would stay.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
}

// A scanner or the indexer opens a new file the moment it is closed, and may
// hold it for a moment without the sharing the next step needs: that step
// is tried again, briefly, before its failure counts.
const int kSharedRetries = 10;
const DWORD kSharedRetryMilliseconds = 30;

// also names one more error that counts as the holder's: 0 for none.
template <typename Step>
DWORD RetryWhileShared(Step step, DWORD also = 0) {
  DWORD error = step();
  for (int retry = 0; retry < kSharedRetries && (error == ERROR_SHARING_VIOLATION || (also != 0 && error == also));
       ++retry) {
    Sleep(kSharedRetryMilliseconds);
    error = step();
  }
  return error;
}

DWORD OpenAndFlush(const wchar_t* path) {
  // Sharing all that a scanner could ask for, so that its open and this one
  // do not break each other.
  ScopedHandle file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, 0, NULL));
  if (!file.IsValid() || !FlushFileBuffers(file.Get()) || !file.Close()) return GetLastError();
  return 0;
}

// NTFS journals the rename but not the data: without this, a power loss
// after the rename can leave an empty file where the old one was. A copy
// may carry a read-only attribute, which refuses the write access a flush
// needs; it is set aside for the flush only.
DWORD FlushToDisk(const wchar_t* path) {
  const DWORD error = RetryWhileShared([path] { return OpenAndFlush(path); });
  if (error != ERROR_ACCESS_DENIED) return error;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return error;
  if (!SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY)) return GetLastError();
  DWORD flushed = RetryWhileShared([path] { return OpenAndFlush(path); });
  if (!SetFileAttributesW(path, attributes) && flushed == 0) flushed = GetLastError();
  return flushed;
}

bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Windows refuses to replace a read-only file, Wine would rename over it;
// both must meet the same rule.
bool IsReadOnly(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

DWORD Rename(const wchar_t* from, const wchar_t* to, DWORD flags, DWORD also = 0) {
  return RetryWhileShared([=] { return MoveFileExW(from, to, flags) ? 0 : GetLastError(); }, also);
}

// Renames the finished temporary file over path in one step. A rename
// replaces a link that stands there, never what lies behind it. A new name
// is tried first, so that only a file that stands there is asked about: a
// name that is not there costs Wine a search of the whole folder.
DWORD RenameOver(const wchar_t* temporary, const wchar_t* path) {
  const DWORD error = Rename(temporary, path, 0);
  if (!IsNameTaken(error)) return error;
  if (IsReadOnly(path)) return ERROR_ACCESS_DENIED;
  // A scanner or a sync client holding the old file open without sharing
  // its deletion refuses the rename over it, on NTFS mostly as access
  // denied rather than as a sharing violation; with read-only ruled out,
  // that is the holder's too, and is waited out.
  return Rename(temporary, path, MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED);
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

bool LiesInWindowsFolder(const wchar_t* path) {
  wchar_t full[MAX_PATH];
  wchar_t windows[MAX_PATH];
  // The shared Windows folder, the one System32 lies in. On a Remote Desktop
  // Session Host, GetWindowsDirectoryW gives a program that is not marked
  // terminal-server aware a private folder of the user's instead; the
  // programs are marked (cmake/Morvalen.cmake), but this rule must not hang
  // on a link option. "GetSystemWindowsDirectoryW", Microsoft's documentation:
  // https://learn.microsoft.com/en-us/windows/win32/api/sysinfoapi/nf-sysinfoapi-getsystemwindowsdirectoryw
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  // Where either is unknown, the path is kept out as if it were inside.
  return !GetFullPath(path, full, MAX_PATH) || length == 0 || length >= MAX_PATH ||
         files::IsAtOrBelow(AsUtf16(full), AsUtf16(windows));
}

void RemoveLeftTemporaries(const wchar_t* destination) {
  wchar_t folder[MAX_PATH];
  if (FormFolderOf(destination, folder) != 0 || LiesInWindowsFolder(folder)) return;
  const int folderLength = lstrlenW(folder);
  if (folderLength + static_cast<int>(files::kTemporaryNameLength) >= MAX_PATH) return;
  wchar_t pattern[MAX_PATH];
  lstrcpyW(pattern, folder);
  lstrcatW(pattern, AsWide(files::kTemporaryPrefix));
  for (size_t i = 0; i < files::kTemporaryDigits; ++i) lstrcatW(pattern, L"?");
  WIN32_FIND_DATAW found;
  const ScopedFind find(FindFirstFileW(pattern, &found));
  if (!find.IsValid()) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (!files::IsTemporaryName(AsUtf16(found.cFileName))) continue;
    // The name found fits beside the folder: the pattern of its length did.
    wchar_t path[MAX_PATH];
    lstrcpyW(path, folder);
    lstrcatW(path, found.cFileName);
    RemoveTemporary(path);
  } while (FindNextFileW(find.Get(), &found));
}

DWORD ReplaceWith(const wchar_t* destination, TemporaryContent& content, FolderSweep sweep) {
  if (sweep == SWEEP_FOLDER) RemoveLeftTemporaries(destination);
  // A name taken since (another program's file, a planted link, one of ours
  // that could not be removed) is passed over for the next.
  const UINT first = GetTickCount();
  wchar_t temporary[MAX_PATH];
  DWORD error = ERROR_FILE_EXISTS;
  for (UINT attempt = 0; attempt < 16 && IsNameTaken(error); ++attempt) {
    error = FormTemporaryPath(destination, first + attempt, temporary);
    if (error != 0) return error;
    error = content.Write(temporary);
  }
  if (IsNameTaken(error)) return error;  // every name tried was another's
  if (error == 0) error = FlushToDisk(temporary);
  if (error == 0) error = RenameOver(temporary, destination);
  if (error != 0) RemoveTemporary(temporary);
  return error;
}

DWORD ReplaceWithCopy(const wchar_t* source, const wchar_t* destination, FolderSweep sweep) {
  CopyContent content(source);
  return ReplaceWith(destination, content, sweep);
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
  return files::IsNameSurrogate(tag);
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

// FILE_INFO_BY_HANDLE_CLASS's FileIdInfo and its FILE_ID_INFO, which the
// headers of the oldest system we run on do not have. Windows 8 and Server
// 2012 answer it; older ones refuse the class. The documentation of
// BY_HANDLE_FILE_INFORMATION: the 64-bit index is not guaranteed unique on
// ReFS, whose files the 128-bit id tells apart.
const int kFileIdInfo = 18;
struct FileIdInfo {
  ULONGLONG volumeSerialNumber;
  BYTE fileId[16];
};
typedef BOOL(WINAPI* FileInformationByHandleEx)(HANDLE, int, LPVOID, DWORD);

}  // namespace

// Opens for nothing but its attributes, sharing everything, so that a file
// another program holds open can still be identified.
DWORD ReadFileIdentity(const wchar_t* path, files::FileIdentity& identity) {
  ZeroMemory(&identity, sizeof identity);
  const ScopedHandle file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL));
  if (!file.IsValid()) return GetLastError();
  // Vista's function, looked up so that the program still starts on XP.
  const FileInformationByHandleEx byHandleEx = reinterpret_cast<FileInformationByHandleEx>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
  FileIdInfo wide;
  if (byHandleEx != NULL && byHandleEx(file.Get(), kFileIdInfo, &wide, sizeof wide)) {
    identity.wide = true;
    identity.volume = wide.volumeSerialNumber;
    CopyMemory(identity.id, wide.fileId, sizeof identity.id);
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION narrow;
  if (!GetFileInformationByHandle(file.Get(), &narrow)) return GetLastError();
  identity.volume = narrow.dwVolumeSerialNumber;
  CopyMemory(identity.id, &narrow.nFileIndexLow, sizeof narrow.nFileIndexLow);
  CopyMemory(identity.id + sizeof narrow.nFileIndexLow, &narrow.nFileIndexHigh, sizeof narrow.nFileIndexHigh);
  return 0;
}

namespace {

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

files::Sameness CompareFiles(const wchar_t* first, const wchar_t* second) {
  files::FileIdentity one;
  files::FileIdentity other;
  const DWORD firstError = ReadFileIdentity(first, one);
  const DWORD secondError = ReadFileIdentity(second, other);
  // Nothing under a name is no other file.
  if (IsMissing(firstError) || IsMissing(secondError)) return files::FILES_DIFFERENT;
  if (firstError != 0 || secondError != 0) return files::FILES_UNKNOWN;
  return files::CompareIdentities(one, other);
}

bool ReplaceWithBytes(const wchar_t* path, const void* bytes, DWORD size) {
  BytesContent content(bytes, size);
  return ReplaceWith(path, content, SWEEP_FOLDER) == 0;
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
