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
};

// Runs the shell's folder picker over the whole namespace, file-system
// folders only, with COM initialised on the calling thread for its time.
// The title is a code page 932 text. On FOLDER_PICKED the zeroed MAX_PATH
// buffer holds the folder's path as the shell gives it (empty when it gives
// none).
FolderPickResult PickFolder(HWND owner, const char* title, BFFCALLBACK callback, LPARAM data,
                            wchar_t (&path)[MAX_PATH]);

// The path of a special folder (CSIDL_DESKTOP, CSIDL_STARTUP) in a zeroed
// MAX_PATH buffer; false when the shell does not know it.
bool GetSpecialFolderPath(int csidl, wchar_t (&path)[MAX_PATH]);

// The user's folder for temporary files, ending in a backslash, in a zeroed
// MAX_PATH buffer; false when the system gives none that fits.
bool GetTemporaryFolder(wchar_t (&path)[MAX_PATH]);

}  // namespace winsvc
