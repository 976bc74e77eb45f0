// Folders and files, by code page 932 path.
#pragma once
#include <windows.h>

namespace winsvc {

// The longest folder path CreateDirectory makes, in characters: the rest of
// MAX_PATH is kept for a file name of 8.3 form inside it.
constexpr int kMaxFolderPathCharacters = MAX_PATH - 12;

// 0 when the folder was made; otherwise the system's error code, among them
// ERROR_ALREADY_EXISTS for an existing folder, which is no error to the
// callers, and ERROR_FILENAME_EXCED_RANGE for a path longer than
// kMaxFolderPathCharacters.
DWORD CreateFolder(const char* path);

// What a replacement puts under its temporary name: the whole new content,
// in a file it makes only where no name stands (CREATE_NEW, or a copy that
// fails on an existing name), so that a name taken meanwhile is never
// written through. 0, or the system's error code: ERROR_FILE_EXISTS or
// ERROR_ALREADY_EXISTS for a taken name, which is then tried anew.
class TemporaryContent {
 public:
  virtual DWORD Write(const char* temporary) = 0;

 protected:
  ~TemporaryContent() {}
};

// Replaces the file at destination, or makes it, in one step: the content is
// written under a temporary name beside it, flushed to the disk and only then
// renamed over it, so that a power loss leaves the old file or the whole new
// one. Temporary files an interrupted run left in that folder go first. 0 on
// success; otherwise the system's error code, with the destination as it
// was and no temporary file left. A read-only destination is refused, as
// Windows refuses it.
DWORD ReplaceWith(const char* destination, TemporaryContent& content);

// Puts a complete copy of source at destination as ReplaceWith does, the
// source untouched either way.
DWORD ReplaceWithCopy(const char* source, const char* destination);

bool RemoveFile(const char* path);
// Cuts the last extension of a file name in place.
void RemoveExtension(char* name);
// The absolute form of a path against the current directory, into a zeroed
// buffer; false when it failed or did not fit, leaving the buffer empty.
bool GetFullPath(const char* path, char* buffer, DWORD size);

// True when the path names an existing file or folder.
bool Exists(const char* path);
// True when the path names an existing folder.
bool IsFolder(const char* path);
// True when the path names a junction, a symbolic link, a mounted volume or
// another reparse point that stands for a name elsewhere: what lies behind
// it may be anywhere. A deduplicated or cloud file is a file.
bool IsLink(const char* path);
// True when another program holds the file open so that it cannot be
// written: a running program's own executable among them.
bool IsInUse(const char* path);
// True when both paths name one existing file, by whatever spelling (case,
// short names, "." and ".." parts, another route to the same folder): the
// volume and the file index agree. False when either cannot be opened.
bool IsSameFile(const char* first, const char* second);

// Writes bytes as the whole file at path, replacing one there in one step as
// ReplaceWithCopy does; a link planted under the name is replaced, never
// written through. False when the file was not written.
bool ReplaceWithBytes(const char* path, const void* bytes, DWORD size);

}  // namespace winsvc
