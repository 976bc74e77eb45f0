#include "winsvc/profile.h"

#include "common/scoped_buffer.h"
#include "winsvc/process.h"
#include "winsvc/scoped.h"
#include "winsvc/text.h"

namespace winsvc {

namespace {

// Opens with the access a write needs and closes at once: nothing is
// written, no time stamp moves, nothing is left behind.
DWORD AskAccess(const wchar_t* path, DWORD access, DWORD flags) {
  const ScopedHandle handle(CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                        OPEN_EXISTING, flags, NULL));
  return handle.IsValid() ? ERROR_SUCCESS : GetLastError();
}

bool Refused(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

}  // namespace

bool ProfileFile::CanWrite() const {
  const DWORD attributes = GetFileAttributesW(path_);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Windows refuses write access to a read-only file whoever asks ("File
    // Attribute Constants", FILE_ATTRIBUTE_READONLY, learn.microsoft.com);
    // Wine grants it to root, so the attribute is read first.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
    return !Refused(AskAccess(path_, GENERIC_WRITE, 0));
  }
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) return !Refused(error);
  // A first write creates the file: the folder must let one be added
  // (FILE_ADD_FILE, "File Access Rights Constants"); a folder is opened
  // only with FILE_FLAG_BACKUP_SEMANTICS ("CreateFileW", Directories).
  ScopedBuffer<wchar_t, MAX_PATH> folder(lstrlenW(path_) + 1);
  lstrcpyW(folder.Get(), path_);
  if (!RemoveLastComponent(folder.Get())) return true;
  return !Refused(AskAccess(folder.Get(), FILE_ADD_FILE, FILE_FLAG_BACKUP_SEMANTICS));
}

// Every text goes over as the A functions would have read it, from the
// system's code page, so that every byte of the file stays as it was.
int ProfileFile::ReadInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(GetPrivateProfileIntW(WideText(section, CP_ACP), WideText(key, CP_ACP), defaultValue, path_));
}

bool ProfileFile::WriteText(const char* section, const char* key, const char* text) const {
  const WideText wideSection(section, CP_ACP);
  const WideText wideKey(key, CP_ACP);
  const WideText value(text, CP_ACP);
  // No text removes the key, as it does for the A function.
  return WritePrivateProfileStringW(wideSection, wideKey, text != nullptr ? value.Get() : NULL, path_) != FALSE;
}

}  // namespace winsvc
