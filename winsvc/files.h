// Folders and files, by UTF-16 path through the W functions, so that a name
// the system's code page cannot hold is reached as any other.
#pragma once
#include <windows.h>

#include "common/file_rules.h"

namespace winsvc {

// The longest folder path CreateDirectory makes, in UTF-16 units: the rest
// of MAX_PATH is kept for a file name of 8.3 form inside it.
constexpr int kMaxFolderPathCharacters = MAX_PATH - 12;

// 0 when the folder was made; otherwise the system's error code, among them
// ERROR_ALREADY_EXISTS for an existing folder, which is no error to the
// callers, and ERROR_FILENAME_EXCED_RANGE for a path longer than
// kMaxFolderPathCharacters.
DWORD CreateFolder(const wchar_t* path);

// What a replacement puts under its temporary name: the whole new content,
// in a file it makes only where no name stands (CREATE_NEW, or a copy that
// fails on an existing name), so that a name taken meanwhile is never
// written through. 0, or the system's error code: ERROR_FILE_EXISTS or
// ERROR_ALREADY_EXISTS for a taken name, which is then tried anew.
class TemporaryContent {
 public:
  virtual DWORD Write(const wchar_t* temporary) = 0;

 protected:
  ~TemporaryContent() {}
};

// True when the path is the Windows folder or lies below it, where a 32-bit
// program's writes may be redirected to a system folder nobody looks in;
// also when either cannot be told.
bool LiesInWindowsFolder(const wchar_t* path);

// Removes the temporary files that an interrupted replacement (power loss, a
// killed process) left in the destination's folder, which would otherwise
// add up run after run; nothing else, and nothing in the Windows folder.
void RemoveLeftTemporaries(const wchar_t* destination);

// Whether a replacement first removes left temporary files in its folder: a
// caller that replaces many files in one folder does that once itself.
enum FolderSweep { SWEEP_FOLDER, FOLDER_SWEPT };

// Replaces the file at destination, or makes it, in one step: the content is
// written under a temporary name beside it, flushed to the disk and only then
// renamed over it, so that a power loss leaves the old file or the whole new
// one. 0 on success; otherwise the system's error code, with the destination
// as it was and no temporary file left. A read-only destination is refused,
// as Windows refuses it. A sharing violation (a scanner that opened the new
// file) is waited out briefly before it counts, and so is a refused rename
// over a destination that is not read-only (a holder of the old file).
DWORD ReplaceWith(const wchar_t* destination, TemporaryContent& content, FolderSweep sweep = SWEEP_FOLDER);

// Puts a complete copy of source at destination as ReplaceWith does, the
// source untouched either way.
DWORD ReplaceWithCopy(const wchar_t* source, const wchar_t* destination, FolderSweep sweep = SWEEP_FOLDER);

bool RemoveFile(const wchar_t* path);
// The absolute form of a path against the current directory, into a zeroed
// buffer of that many characters; false when it failed or did not fit,
// leaving the buffer empty.
bool GetFullPath(const wchar_t* path, wchar_t* buffer, DWORD characters);

// True when the path names an existing file or folder.
bool Exists(const wchar_t* path);
// True when the path names an existing folder.
bool IsFolder(const wchar_t* path);
// True when the path names a junction, a symbolic link, a mounted volume or
// another reparse point that stands for a name elsewhere: what lies behind
// it may be anywhere. A deduplicated or cloud file is a file.
bool IsLink(const wchar_t* path);
// True when another program holds the file open so that it cannot be
// written: a running program's own executable among them.
bool IsInUse(const wchar_t* path);
// The volume and id of the file or folder at path: the 128-bit id where the
// system gives it (Windows 8 and Server 2012 on), else the 64-bit index. The
// error code when it cannot be opened, else 0.
DWORD ReadFileIdentity(const wchar_t* path, files::FileIdentity& identity);

// Whether both paths name one file, by whatever spelling (case, short names,
// "." and ".." parts, another route to the same folder), by the volume and
// the file's id: different when either names nothing, unknown when either
// cannot be opened or the ids cannot tell.
files::Sameness CompareFiles(const wchar_t* first, const wchar_t* second);
inline bool IsSameFile(const wchar_t* first, const wchar_t* second) {
  return CompareFiles(first, second) == files::FILES_SAME;
}

// Writes bytes as the whole file at path, replacing one there in one step as
// ReplaceWithCopy does; a link planted under the name is replaced, never
// written through. False when the file was not written.
bool ReplaceWithBytes(const wchar_t* path, const void* bytes, DWORD size);

// A whole file's bytes, read at once and owned for the object's scope, from
// the process heap, with a zero past the last of them. Not read (no bytes,
// size 0) when the path names a folder, a missing file, one that cannot be
// opened or read whole, or one too large to hold; an empty file is read, of
// size 0. It is opened as the profile functions open a profile, sharing
// reading, writing and deletion, so that an editor, a sync client or a
// scanner that holds it open does not hide it.
class FileBytes {
 public:
  explicit FileBytes(const wchar_t* path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool IsRead() const { return read_; }
  // Why it was not read: the system's error code; 0 once read.
  DWORD error() const { return error_; }
  const char* bytes() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  char* bytes_;
  size_t size_;
  bool read_;
  DWORD error_;
};

}  // namespace winsvc
