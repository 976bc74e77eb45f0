// Shell links (.lnk shortcuts) through the shell's link object.
#pragma once
#include <windows.h>

namespace winsvc {

// Writes a link file at linkPath (code page 932, at most 259 bytes) that
// opens targetPath, with description as its comment. Sets COM up and tears
// it down within the call. S_OK when the file was saved, else the failing
// step's HRESULT: the cause a user can act on (a folder that Controlled
// Folder Access guards refuses the save with one).
HRESULT CreateShellLink(const char* linkPath, const char* description, const char* targetPath);

}  // namespace winsvc
