// Window timers and the local clock.
#pragma once
#include <windows.h>

namespace winsvc {

// WM_TIMER to the window every interval; returns the timer's id, 0 on failure.
UINT_PTR StartTimer(HWND window, UINT_PTR id, UINT milliseconds);
// Stopping a timer that does not run is harmless.
bool StopTimer(HWND window, UINT_PTR id);

// The local hour and minute as Windows has them now, time zone and daylight
// saving applied; false when the current time cannot be read.
bool ReadLocalClock(int* hour, int* minute);

}  // namespace winsvc
