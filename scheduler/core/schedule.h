// The schedule and its once-a-second decision: plain values, no Windows.
#pragma once
#include <stddef.h>
#include <stdint.h>

// End action of a slot. Any other code, -1 ("nothing selected") among them,
// names no action.
typedef int32_t EndAction;
enum : EndAction { END_RESTART = 0, END_SHUTDOWN = 1, END_POWER_OFF = 2, END_NONE = -1 };

// Held exactly as read from the settings file: never clamped, so a value
// out of range simply never meets the clock.
struct ScheduleSlot {
  int32_t enabled;
  int32_t hour;
  int32_t minute;
  int32_t action;
};

const int kSlotCount = 3;

// The frame's run-time switches and dialog guards, one byte.
typedef uint8_t TrayState;
enum : TrayState {
  FLAG_ABOUT_OPEN = 0x01,
  FLAG_SETTING_OPEN = 0x02,
  FLAG_SET_ON_STARTUP = 0x04,
  FLAG_TIMER_WATCH = 0x08,
};

// The tray tip field; the shell's first record layout gives it 64 bytes.
const size_t kTipSize = 64;

enum TipOutcome {
  TIP_SETTING_OPEN,
  TIP_NO_SCHEDULE,
  TIP_COUNTDOWN,
  TIP_NONE,  // tip left all zero and the tray not touched
};

struct ScheduleDecision {
  int firedSlot;  // 1 to 3, or 0 when nothing fires
  EndAction firedAction;
  int32_t fired;  // the latch after this tick
  TipOutcome tip;
  int32_t minutesLeft;   // TIP_COUNTDOWN only
  EndAction nextAction;  // TIP_COUNTDOWN only
};

ScheduleDecision EvaluateSchedule(bool settingOpen, int hour, int minute, const ScheduleSlot (&slots)[kSlotCount],
                                  int32_t fired);

// The name shown in the countdown: empty for a code that names no action.
const char* EndActionName(EndAction action);

// ExitWindowsEx flags of an action (force included), 0 for no action.
unsigned EndActionExitFlags(EndAction action);

// The countdown text, terminated; never longer than kCountdownMaxBytes.
const size_t kCountdownMaxBytes = 44;
size_t FormatCountdown(char* out, size_t size, int32_t minutesLeft, EndAction action);
