#include "scheduler/core/tick.h"

#include <string.h>

#include "scheduler/core/texts.h"

void WriteTip(char* tip, const char* text) {
  memset(tip, 0, kTipSize);
  size_t length = strlen(text);
  if (length > kTipSize - 1) length = kTipSize - 1;
  memcpy(tip, text, length);
}

void ExecuteEndAction(EndAction action, int32_t* fired, TickPlatform& platform) {
  platform.StopTimer();
  const unsigned flags = EndActionExitFlags(action);
  if (flags != 0) platform.ForceExit(flags);
  *fired = 1;
}

namespace {

// Returns false when the tray must not be touched.
bool WriteTickTip(char* tip, const ScheduleDecision& decision) {
  switch (decision.tip) {
    case TIP_SETTING_OPEN:
      WriteTip(tip, texts::kTipSettingOpen);
      return true;
    case TIP_NO_SCHEDULE:
      WriteTip(tip, texts::kTipNoSchedule);
      return true;
    case TIP_COUNTDOWN: {
      char text[kTipSize];
      FormatCountdown(text, sizeof text, decision.minutesLeft, decision.nextAction);
      WriteTip(tip, text);
      return true;
    }
    case TIP_NONE:
      break;
  }
  return false;
}

}  // namespace

void RunTick(const TickFields& fields, TickPlatform& platform) {
  memset(fields.tip, 0, kTipSize);
  const bool settingOpen = (fields.trayState & FLAG_SETTING_OPEN) != 0;
  int hour = 0, minute = 0;
  // A clock that cannot be read as local time decides nothing: no slot can
  // be matched safely, so the tray keeps its last tip and nothing fires.
  if (settingOpen || platform.ReadLocalClock(&hour, &minute)) {
    const ScheduleDecision decision = EvaluateSchedule(settingOpen, hour, minute, *fields.slots, *fields.fired);
    if (decision.firedSlot != 0) ExecuteEndAction(decision.firedAction, fields.fired, platform);
    if (WriteTickTip(fields.tip, decision)) platform.UpdateTray();
  }
  platform.DefaultProcessing();
}
