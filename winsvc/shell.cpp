/*
 * Wraps shell calls and the temporary-folder lookup, turning their differing signs of failure into
 * a bool.
 */
#include "winsvc/shell.h"

#include <shellapi.h>

#include "winsvc/scoped.h"

namespace winsvc {

bool OpenWebAddress(const char* address) {
  // ShellExecute reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteA(NULL, "open", address, NULL, NULL, SW_SHOW)) > 32;
}

bool GetSpecialFolderPath(int csidl, wchar_t (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  ShellItemList item;
  if (!item.CanFree()) return false;
  if (FAILED(SHGetSpecialFolderLocation(GetDesktopWindow(), csidl, item.Out())) || item.Get() == NULL) return false;
  return SHGetPathFromIDListW(item.Get(), path) != FALSE;
}

bool GetTemporaryFolder(wchar_t (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  const DWORD length = GetTempPathW(MAX_PATH, path);
  // A path that fits returns its length without the terminator, at most 259; a larger value is the
  // size needed, so the buffer holds no usable path.
  if (length == 0 || length >= MAX_PATH) {
    ZeroMemory(path, sizeof path);
    return false;
  }
  return true;
}

}  // namespace winsvc
