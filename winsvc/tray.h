// The notification-area icon.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include "winsvc/scoped.h"

namespace winsvc {

// The scheduler's record of its icon: the shell's first notify-icon form,
// with the tip as the 64 bytes of code page 932 the scheduler's texts are
// sized for. The shell is handed its wide twin (FormWideTrayRecord).
struct TrayIconData {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[64];
};

enum TrayCommand : DWORD { TRAY_ADD = NIM_ADD, TRAY_MODIFY = NIM_MODIFY, TRAY_DELETE = NIM_DELETE };

// The wide first form of the record (every Windows reads it), with the tip
// converted from code page 932, so that it reads the same on any system.
void FormWideTrayRecord(const TrayIconData& data, NOTIFYICONDATAW* record);

bool NotifyTray(TrayCommand command, TrayIconData* data);

// Sent to a per-monitor aware top-level window when its effective scale
// changes (Windows 8.1 on; the headers declare it only for Windows 7
// targets): wParam's low word is the new DPI.
const UINT kDpiChangedMessage = 0x02E0;

// The scale window is shown at: its monitor's where Windows knows one per
// monitor (Windows 10 1607 on), else (or for no window) the system's.
UINT WindowDpi(HWND window);

// An icon resource at the small-icon size for dpi, the size the tray shows
// at that scale, rather than the large image the shell would shrink; NULL
// when it cannot be loaded. The caller owns it.
HICON LoadTrayIcon(HINSTANCE module, UINT id, UINT dpi);

// The message the shell broadcasts when the taskbar is created anew.
UINT TaskbarCreatedMessage();

// Lets that broadcast reach window when the program runs at a higher
// integrity level than the shell (elevated), where the system would drop
// it; nothing where the system has no such filter.
void LetTaskbarCreatedThrough(HWND window, UINT message);

}  // namespace winsvc
