// The notification-area icon.
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace winsvc {

// The shell's first, 88-byte notify-icon record: every Windows reads it, and
// its tip field is the 64 bytes the scheduler's texts are sized for.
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

bool NotifyTray(TrayCommand command, TrayIconData* data);

// The message the shell broadcasts when the taskbar is created anew.
UINT TaskbarCreatedMessage();

}  // namespace winsvc
