#include "winsvc/timer.h"

#include <time.h>

namespace winsvc {

UINT_PTR StartTimer(HWND window, UINT_PTR id, UINT milliseconds) { return SetTimer(window, id, milliseconds, NULL); }

bool StopTimer(HWND window, UINT_PTR id) { return KillTimer(window, id) != FALSE; }

bool ReadLocalClock(int* hour, int* minute) {
  const time_t now = time(NULL);
  const struct tm* local = localtime(&now);
  if (local == NULL) return false;
  *hour = local->tm_hour;
  *minute = local->tm_min;
  return true;
}

}  // namespace winsvc
