// The Windows operations a test must be able to stand in for: the local
// clock, the tray, the timer and the forced exit. Code that uses them takes a
// SystemSeam&; the programs hand it SystemSeam::Real(), a test its own
// subclass that overrides what it wants to watch or fake.
#pragma once
#include <windows.h>

#include "winsvc/tray.h"

namespace winsvc {

class SystemSeam {
 public:
  virtual bool ReadLocalClock(int* hour, int* minute);
  virtual bool NotifyTray(TrayCommand command, TrayIconData* data);
  virtual UINT_PTR StartTimer(HWND window, UINT_PTR id, UINT milliseconds);
  virtual bool StopTimer(HWND window, UINT_PTR id);
  virtual DWORD ForceExitWindows(UINT flags);

  static SystemSeam& Real();

 protected:
  ~SystemSeam() {}
};

}  // namespace winsvc
