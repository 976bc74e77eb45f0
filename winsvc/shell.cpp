#include "winsvc/shell.h"

#include <shellapi.h>

namespace winsvc {

bool OpenWebAddress(const char* address) {
  // ShellExecute reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteA(NULL, "open", address, NULL, NULL, SW_SHOW)) > 32;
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
