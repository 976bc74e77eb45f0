// Folders and files, by code page 932 path.
#pragma once
#include <windows.h>

namespace winsvc {

// True when the folder was made; an existing folder gives false, as the
// system reports it, and is no error to the callers.
bool CreateFolder(const char* path);
// Replaces a file already at the destination; true when the copy succeeded.
bool CopyFileReplacing(const char* source, const char* destination);
bool RemoveFile(const char* path);
// Cuts the last extension of a file name in place.
void RemoveExtension(char* name);
// The absolute form of a path against the current directory, into a zeroed
// buffer; false when it failed or did not fit, leaving the buffer empty.
bool GetFullPath(const char* path, char* buffer, DWORD size);

// True when the path names an existing folder.
bool IsFolder(const char* path);
// True when both paths name one existing file, by whatever spelling (case,
// short names, "." and ".." parts, another route to the same folder): the
// volume and the file index agree. False when either cannot be opened.
bool IsSameFile(const char* first, const char* second);

}  // namespace winsvc
