// The shell: web pages, the folder picker and the special folders.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace winsvc {

// Opens the address with the "open" verb, shown normally.
bool OpenWebAddress(const char* address);

enum FolderPickResult {
  FOLDER_PICKED,
  FOLDER_PICK_CANCELLED,
  FOLDER_PICK_UNAVAILABLE,
  FOLDER_PICK_NO_FORM,   // the folder's name has a character the system's code page lacks
  FOLDER_PICK_TOO_LONG,  // its path in the system's code page takes more than 259 bytes
};

// Runs the shell's folder picker over the whole namespace, file-system
// folders only, with COM initialised on the calling thread for its time.
// The title is a code page 932 text. On FOLDER_PICKED the zeroed MAX_PATH
// buffer holds the folder's path in the system's code page (empty when the
// shell gives none); a path the A functions could not reach is refused.
FolderPickResult PickFolder(HWND owner, const char* title, BFFCALLBACK callback, LPARAM data, char (&path)[MAX_PATH]);

// The path of a special folder (CSIDL_DESKTOP, CSIDL_STARTUP) in a zeroed
// MAX_PATH buffer; false when the shell does not know it.
bool GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]);

// The user's folder for temporary files, ending in a backslash, in a zeroed
// MAX_PATH buffer; false when the system gives none that fits.
bool GetTemporaryFolder(char (&path)[MAX_PATH]);

}  // namespace winsvc
