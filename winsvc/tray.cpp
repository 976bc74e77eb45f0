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

namespace {

// Functions of newer Windows, looked up so that the program still starts
// where they are missing.
template <class Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

int SmallIconSize(UINT dpi) {
  // learn.microsoft.com, "GetSystemMetricsForDpi function": Windows 10
  // 1607. Before it the system's scale is the only one, and GetSystemMetrics
  // answers for it.
  typedef int(WINAPI * MetricsForDpi)(int, UINT);
  static const MetricsForDpi metrics = User32Function<MetricsForDpi>("GetSystemMetricsForDpi");
  return metrics != nullptr ? metrics(SM_CXSMICON, dpi) : GetSystemMetrics(SM_CXSMICON);
}

}  // namespace

UINT WindowDpi(HWND window) {
  // learn.microsoft.com, "GetDpiForWindow function": Windows 10 1607.
  typedef UINT(WINAPI * DpiForWindow)(HWND);
  static const DpiForWindow forWindow = User32Function<DpiForWindow>("GetDpiForWindow");
  const UINT dpi = forWindow != nullptr ? forWindow(window) : 0;
  if (dpi != 0) return dpi;
  const HDC screen = GetDC(nullptr);
  const int system = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(system);
}

HICON LoadTrayIcon(HINSTANCE module, UINT id, UINT dpi) {
  // Not shared: a shared load hands back the first image of the resource
  // that any load cached (the window class's large icon), whatever the size
  // asked.
  const int size = SmallIconSize(dpi);
  return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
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
  const FilterFunction filter = User32Function<FilterFunction>("ChangeWindowMessageFilterEx");
  if (filter != nullptr) filter(window, message, kAllow, nullptr);
}

}  // namespace winsvc
