// The folder picker, apart from the other shell services: it needs COM, which
// the tray program, using the others, must not import.
#include "winsvc/scoped.h"
#include "winsvc/shell.h"
#include "winsvc/text.h"

namespace winsvc {

FolderPickResult PickFolder(HWND owner, const char* title, BFFCALLBACK callback, LPARAM data,
                            wchar_t (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  // The picker's documentation asks for COM on its thread. A thread that has
  // it already keeps it as it was.
  const ScopedComInit com;
  ShellItemList item;
  if (!item.CanFree()) return FOLDER_PICK_UNAVAILABLE;
  // The W picker, so that the title shows as written on any system.
  const WideText wideTitle(title);
  BROWSEINFOW browse;
  ZeroMemory(&browse, sizeof browse);
  browse.hwndOwner = owner;
  browse.lpszTitle = wideTitle;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = callback;
  browse.lParam = data;
  item.Adopt(SHBrowseForFolderW(&browse));
  if (item.Get() == NULL) return FOLDER_PICK_CANCELLED;
  // A folder with no file-system path leaves the buffer empty.
  if (!SHGetPathFromIDListW(item.Get(), path)) ZeroMemory(path, sizeof path);
  return FOLDER_PICKED;
}

}  // namespace winsvc
