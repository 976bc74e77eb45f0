#include "winsvc/tray.h"

#include <shellapi.h>
#include <stddef.h>

namespace winsvc {

static_assert(offsetof(TrayIconData, szTip) == offsetof(NOTIFYICONDATAA, szTip),
              "the record must start like the shell's own");
static_assert(sizeof(TrayIconData) == NOTIFYICONDATAA_V1_SIZE, "first record form");

bool NotifyTray(TrayCommand command, TrayIconData* data) {
  return Shell_NotifyIconA(command, reinterpret_cast<NOTIFYICONDATAA*>(data)) != FALSE;
}

UINT TaskbarCreatedMessage() { return RegisterWindowMessageA("TaskbarCreated"); }

}  // namespace winsvc
