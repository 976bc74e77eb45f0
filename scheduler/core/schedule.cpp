#include "scheduler/core/schedule.h"

#include "common/text_format.h"
#include "scheduler/core/texts.h"

namespace {

// Slot values come unchecked from a file, so the arithmetic wraps like the
// two's-complement 32-bit machine it was specified on. Signed overflow is
// undefined in C++; unsigned wraps by definition, and the conversion back
// below is exact for every bit pattern.
int32_t ToSigned(uint32_t bits) {
  return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}
int32_t Add(int32_t a, int32_t b) { return ToSigned(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return ToSigned(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul(int32_t a, int32_t b) { return ToSigned(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

const int32_t kMinutesPerDay = 1440;
const int32_t kNoCandidate = -1;

}  // namespace

ScheduleDecision EvaluateSchedule(bool settingOpen, int hour, int minute, const ScheduleSlot (&slots)[kSlotCount],
                                  int32_t fired) {
  ScheduleDecision decision = {0, END_NONE, fired, TIP_SETTING_OPEN, 0, END_NONE};
  if (settingOpen) return decision;

  const int32_t now = Add(Mul(hour, 60), minute);
  int32_t best = kNoCandidate;
  for (int k = 0; k < kSlotCount; ++k) {
    const ScheduleSlot& slot = slots[k];
    if (slot.enabled == 0 || decision.fired) continue;
    if (slot.hour == hour && slot.minute == minute) {
      decision.firedSlot = k + 1;
      decision.firedAction = slot.action;
      decision.fired = 1;
      continue;
    }
    const int32_t target = Add(Mul(slot.hour, 60), slot.minute);
    const int32_t d = target > now ? Sub(target, now) : Add(Sub(target, now), kMinutesPerDay);
    // Only a strictly nearer slot takes over: on a tie the lower number stays.
    if (best == kNoCandidate || d < best) {
      best = d;
      decision.nextAction = slot.action;
    }
  }

  if (best == kNoCandidate) {
    decision.tip = TIP_NO_SCHEDULE;
    decision.nextAction = END_NONE;
  } else if (decision.fired) {
    // A slot fired after a lower one had counted: the tip stays blank.
    decision.tip = TIP_NONE;
  } else {
    decision.tip = TIP_COUNTDOWN;
    decision.minutesLeft = best;
  }
  return decision;
}

const char* EndActionName(EndAction action) {
  switch (action) {
    case END_RESTART:
      return texts::kActionRestart;
    case END_SHUTDOWN:
      return texts::kActionShutdown;
    case END_POWER_OFF:
      return texts::kActionPowerOff;
    default:
      return "";
  }
}

unsigned EndActionExitFlags(EndAction action) {
  // EWX_FORCE 4 with EWX_REBOOT 2, EWX_SHUTDOWN 1 or EWX_POWEROFF 8.
  switch (action) {
    case END_RESTART:
      return 6;
    case END_SHUTDOWN:
      return 5;
    case END_POWER_OFF:
      return 12;
    default:
      return 0;
  }
}

size_t FormatCountdown(char* out, size_t size, int32_t minutesLeft, EndAction action) {
  const int32_t hours = minutesLeft / 60;
  const int32_t rest = minutesLeft % 60;
  const char* name = EndActionName(action);
  if (hours > 0) return FormatText(out, size, texts::kTipCountdownHours, {Arg(hours), Arg(rest), Arg(name)});
  return FormatText(out, size, texts::kTipCountdownMinutes, {Arg(rest), Arg(name)});
}
