#include "scheduler/scheduler_app.h"

#include "scheduler/core/texts.h"
#include "scheduler/main_frame.h"
#include "winsvc/process.h"
#include "winsvc/restart.h"

CSchedulerApp theApp;

BOOL CSchedulerApp::InitInstance() {
  Enable3dControls();
  bool alreadyRunning = false;
  winsvc::ClaimSingleInstance(texts::kInstanceMutexName, &alreadyRunning);
  if (alreadyRunning) return FALSE;
  // Before the frame, whose creation may run the start-up dialog: an update
  // that closes the program meanwhile starts it again.
  winsvc::RegisterForRestart();
  return CreateMainFrame(*this, winsvc::SystemSeam::Real()) ? TRUE : FALSE;
}
