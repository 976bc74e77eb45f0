#include "winsvc/shell.h"

#include <shellapi.h>

namespace winsvc {

bool OpenWebAddress(const char* address) {
  // ShellExecute reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteA(NULL, "open", address, NULL, NULL, SW_SHOW)) > 32;
}

FolderPickResult PickFolder(HWND owner, const char* title, BFFCALLBACK callback, LPARAM data,
                            char (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  IMalloc* allocator = NULL;
  if (FAILED(SHGetMalloc(&allocator)) || allocator == NULL) return FOLDER_PICK_UNAVAILABLE;

  BROWSEINFOA browse;
  ZeroMemory(&browse, sizeof browse);
  browse.hwndOwner = owner;
  browse.lpszTitle = title;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = callback;
  browse.lParam = data;
  LPITEMIDLIST item = SHBrowseForFolderA(&browse);
  if (item == NULL) {
    allocator->Release();
    return FOLDER_PICK_CANCELLED;
  }
  SHGetPathFromIDListA(item, path);
  allocator->Free(item);
  allocator->Release();
  return FOLDER_PICKED;
}

bool GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  // The shell's own allocator frees the item: the COM library's would load
  // ole32, and its RPC runtime, into the tray program for nothing.
  IMalloc* allocator = NULL;
  if (FAILED(SHGetMalloc(&allocator)) || allocator == NULL) return false;
  LPITEMIDLIST item = NULL;
  bool found = false;
  if (SUCCEEDED(SHGetSpecialFolderLocation(GetDesktopWindow(), csidl, &item)) && item != NULL) {
    found = SHGetPathFromIDListA(item, path) != FALSE;
    allocator->Free(item);
  }
  allocator->Release();
  return found;
}

}  // namespace winsvc
