// The folder picker, apart from the other shell services: it needs COM, which
// the tray program, using the others, must not import.
#include "winsvc/code_page.h"
#include "winsvc/shell.h"
#include "winsvc/text.h"

namespace winsvc {

FolderPickResult PickFolder(HWND owner, const char* title, BFFCALLBACK callback, LPARAM data,
                            char (&path)[MAX_PATH]) {
  ZeroMemory(path, sizeof path);
  // The picker's documentation asks for COM on its thread. A thread that has
  // it already keeps it as it was.
  const HRESULT com = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  IMalloc* allocator = NULL;
  FolderPickResult result = FOLDER_PICK_UNAVAILABLE;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator != NULL) {
    // The W picker, so that the title shows as written on any system.
    const WideText wideTitle(title);
    BROWSEINFOW browse;
    ZeroMemory(&browse, sizeof browse);
    browse.hwndOwner = owner;
    browse.lpszTitle = wideTitle;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = callback;
    browse.lParam = data;
    LPITEMIDLIST item = SHBrowseForFolderW(&browse);
    result = FOLDER_PICK_CANCELLED;
    if (item != NULL) {
      wchar_t widePath[MAX_PATH] = {};
      result = FOLDER_PICKED;
      if (SHGetPathFromIDListW(item, widePath)) {
        switch (ConvertWide(widePath, SystemCodePage(), path, sizeof path)) {
          case TEXT_CONVERTED: break;
          case TEXT_NO_FORM: result = FOLDER_PICK_NO_FORM; break;
          case TEXT_TOO_LONG: result = FOLDER_PICK_TOO_LONG; break;
        }
      }
      allocator->Free(item);
    }
    allocator->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

}  // namespace winsvc
