// Shell links (.lnk shortcuts) through the shell's link object.
#pragma once

namespace winsvc {

// Writes a link file at linkPath (code page 932, at most 259 bytes) that
// opens targetPath, with description as its comment. Sets COM up and tears
// it down within the call. 1 when the file was saved, else 0.
int CreateShellLink(const char* linkPath, const char* description, const char* targetPath);

}  // namespace winsvc
