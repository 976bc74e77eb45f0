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

// Puts a complete copy of source at destination, replacing a file already
// there in one step: the copy is made under a temporary name beside the
// destination, which is then renamed over it. 0 on success; otherwise the
// system's error code, with the destination as it was, no temporary file
// left and the source untouched. A read-only destination is refused, as
// Windows refuses it.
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
// True when the path names a junction, a symbolic link or any other
// reparse point: what lies behind it may be anywhere.
bool IsReparsePoint(const char* path);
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
