// The scheduler's application object: one copy at a time, a hidden frame.
#pragma once
#include "framework/app.h"

class CSchedulerApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};
