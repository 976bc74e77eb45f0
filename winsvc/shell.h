// The shell: web pages, the folder picker and the special folders.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace winsvc {

// Opens the address with the "open" verb, shown normally.
bool OpenWebAddress(const char* address);

enum FolderPickResult { FOLDER_PICKED, FOLDER_PICK_CANCELLED, FOLDER_PICK_UNAVAILABLE };

// Runs the shell's folder picker over the whole namespace, file-system
// folders only. On FOLDER_PICKED the zeroed MAX_PATH buffer holds the
// folder's path (empty when the shell gives none).
FolderPickResult PickFolder(HWND owner, const char* title, BFFCALLBACK callback, LPARAM data,
                            char (&path)[MAX_PATH]);

// The path of a special folder (CSIDL_DESKTOP, CSIDL_STARTUP) in a zeroed
// MAX_PATH buffer; false when the shell does not know it.
bool GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]);

}  // namespace winsvc
