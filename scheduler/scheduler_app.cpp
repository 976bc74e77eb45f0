#include "scheduler/scheduler_app.h"

#include "scheduler/core/texts.h"
#include "scheduler/main_frame.h"
#include "winsvc/process.h"

CSchedulerApp theApp;

BOOL CSchedulerApp::InitInstance() {
  Enable3dControls();
  bool alreadyRunning = false;
  winsvc::ClaimSingleInstance(texts::kInstanceMutexName, &alreadyRunning);
  if (alreadyRunning) return FALSE;
  return CreateMainFrame(*this, winsvc::SystemSeam::Real()) ? TRUE : FALSE;
}
