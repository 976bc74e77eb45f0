#include "winsvc/tray.h"

#include <shellapi.h>
#include <stddef.h>
#include <string.h>

#include "winsvc/text.h"

namespace winsvc {

static_assert(offsetof(TrayIconData, szTip) == offsetof(NOTIFYICONDATAA, szTip),
              "the record must start like the shell's own");
static_assert(sizeof(TrayIconData) == NOTIFYICONDATAA_V1_SIZE, "first record form");

void FormWideTrayRecord(const TrayIconData& data, NOTIFYICONDATAW* record) {
  memset(record, 0, NOTIFYICONDATAW_V1_SIZE);
  record->cbSize = NOTIFYICONDATAW_V1_SIZE;
  record->hWnd = data.hWnd;
  record->uID = data.uID;
  record->uFlags = data.uFlags;
  record->uCallbackMessage = data.uCallbackMessage;
  record->hIcon = data.hIcon;
  // The field is terminated within its 64 bytes by whoever wrote it; a copy
  // with room for one more keeps a field that was not from being read past.
  char tip[sizeof data.szTip + 1] = {};
  memcpy(tip, data.szTip, sizeof data.szTip);
  const WideText wide(tip);
  // The first form's tip is 64 characters, whatever the headers declare.
  const size_t room = (NOTIFYICONDATAW_V1_SIZE - offsetof(NOTIFYICONDATAW, szTip)) / sizeof(wchar_t) - 1;
  const size_t length = wcslen(wide);
  memcpy(record->szTip, wide.Get(), (length < room ? length : room) * sizeof(wchar_t));
}

bool NotifyTray(TrayCommand command, TrayIconData* data) {
  NOTIFYICONDATAW record;
  FormWideTrayRecord(*data, &record);
  return Shell_NotifyIconW(command, &record) != FALSE;
}

HICON LoadTrayIcon(HINSTANCE module, UINT id) {
  // Not shared: a shared load hands back the first image of the resource
  // that any load cached (the window class's large icon), whatever the size
  // asked.
  return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), 0));
}

UINT TaskbarCreatedMessage() { return RegisterWindowMessageW(L"TaskbarCreated"); }

void LetTaskbarCreatedThrough(HWND window, UINT message) {
  // User Interface Privilege Isolation drops a registered message sent from
  // a lower integrity level unless the window's filter lets it through
  // (learn.microsoft.com, "ChangeWindowMessageFilterEx function"): an
  // elevated copy would never hear that Explorer restarted. The function
  // came with Windows 7 and is looked up, so that the program still starts
  // where it is missing; the headers declare it only for Windows 7 targets.
  typedef BOOL(WINAPI * FilterFunction)(HWND, UINT, DWORD, void*);
  const DWORD kAllow = 1;  // MSGFLT_ALLOW
  const FilterFunction filter = reinterpret_cast<FilterFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "ChangeWindowMessageFilterEx")));
  if (filter != nullptr) filter(window, message, kAllow, nullptr);
}

}  // namespace winsvc
