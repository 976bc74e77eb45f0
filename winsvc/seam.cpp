/*
 * Forwards each virtual operation to the winsvc function of the same name; the qualified call
 * keeps a method from calling itself.
 */
#include "winsvc/seam.h"

#include "winsvc/power.h"
#include "winsvc/timer.h"

namespace winsvc {

bool SystemSeam::ReadLocalClock(int* hour, int* minute) { return winsvc::ReadLocalClock(hour, minute); }

bool SystemSeam::NotifyTray(TrayCommand command, TrayIconData* data) { return winsvc::NotifyTray(command, data); }

UINT_PTR SystemSeam::StartTimer(HWND window, UINT_PTR id, UINT milliseconds) {
  return winsvc::StartTimer(window, id, milliseconds);
}

bool SystemSeam::StopTimer(HWND window, UINT_PTR id) { return winsvc::StopTimer(window, id); }

DWORD SystemSeam::ForceExitWindows(UINT flags) { return winsvc::ForceExitWindows(flags); }

namespace {
// The base's destructor is protected, so a plain SystemSeam cannot be a static object; this empty
// subclass can.
class RealSeam : public SystemSeam {};
RealSeam realSeam;
}  // namespace

SystemSeam& SystemSeam::Real() { return realSeam; }

}  // namespace winsvc
