#include "winsvc/timer.h"

namespace winsvc {

UINT_PTR StartTimer(HWND window, UINT_PTR id, UINT milliseconds) { return SetTimer(window, id, milliseconds, NULL); }

bool StopTimer(HWND window, UINT_PTR id) { return KillTimer(window, id) != FALSE; }

bool ReadLocalClock(int* hour, int* minute) {
  // Windows' own clock, asked afresh each time: the C runtime reads the time
  // zone once per process (and takes TZ over the system's), so after the
  // user's zone changed a slot would fire hours early or late.
  SYSTEMTIME local;
  GetLocalTime(&local);
  *hour = local.wHour;
  *minute = local.wMinute;
  return true;
}

}  // namespace winsvc
