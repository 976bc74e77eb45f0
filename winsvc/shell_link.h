// Shell links (.lnk shortcuts) through the shell's link object.
#pragma once
#include <windows.h>

namespace winsvc {

// Writes a link file at linkPath that opens targetPath, both UTF-16 paths
// of at most 259 units, with description (code page 932) as its comment; a
// longer link path is refused with ERROR_FILENAME_EXCED_RANGE. Sets COM up
// and tears it down within the call. S_OK when the file was saved, else the failing
// step's HRESULT: the cause a user can act on (a folder that Controlled
// Folder Access guards refuses the save with one).
HRESULT CreateShellLink(const wchar_t* linkPath, const char* description, const wchar_t* targetPath);

}  // namespace winsvc
