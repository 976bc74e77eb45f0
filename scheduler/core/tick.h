// The frame's once-a-second tick, on the frame's own fields, with every
// platform call behind TickPlatform so that it runs and is tested anywhere.
#pragma once
#include "scheduler/core/schedule.h"

class TickPlatform {
 public:
  // The local hour (0 to 23) and minute (0 to 59); false when the clock
  // cannot be converted to local time.
  virtual bool ReadLocalClock(int* hour, int* minute) = 0;
  virtual void StopTimer() = 0;
  virtual void ForceExit(unsigned exitFlags) = 0;
  // Hands the whole tray record, with the tip just written, to the shell.
  virtual void UpdateTray() = 0;
  // The default window processing of the timer message.
  virtual void DefaultProcessing() = 0;

 protected:
  ~TickPlatform() {}
};

// What the tick reads and writes of the frame.
struct TickFields {
  char* tip;  // the tray record's kTipSize-byte tip field
  TrayState trayState;
  const ScheduleSlot (*slots)[kSlotCount];
  int32_t* fired;
};

void RunTick(const TickFields& fields, TickPlatform& platform);

// Stops the timer, forces the action's exit (none for a code that names no
// action), and latches, whatever the action or the call's outcome.
void ExecuteEndAction(EndAction action, int32_t* fired, TickPlatform& platform);

// Zeroes the whole tip field, then copies the text without its terminator.
void WriteTip(char* tip, const char* text);
