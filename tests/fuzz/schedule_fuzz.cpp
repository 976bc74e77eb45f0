// Arbitrary slot values, clock and latch through the tick: whatever a file
// holds, the decision stays consistent and every tip fits its field.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "scheduler/core/tick.h"

namespace {

// Drives one tick from fuzzer bytes and aborts on the first broken promise. Take cuts the input
// into slot fields and one control word, which sets the clock, tray state and latch. The platform
// feeds that clock to the tick and counts its calls back, and the entry point checks the counts,
// latch and tip buffer afterwards.
class FuzzPlatform : public TickPlatform {
 public:
  int hour = 0, minute = 0;
  bool clockReadable = true;
  int stops = 0, exits = 0, trayUpdates = 0, defaults = 0;
  unsigned exitFlags = 0;

  bool ReadLocalClock(int* h, int* m) override {
    *h = hour;
    *m = minute;
    return clockReadable;
  }
  void StopTimer() override { ++stops; }
  void ForceExit(unsigned flags) override {
    ++exits;
    exitFlags = flags;
  }
  void UpdateTray() override { ++trayUpdates; }
  void DefaultProcessing() override { ++defaults; }
};

// Advances data and size together, so the order of calls fixes the input layout. Missing bytes
// stay zero and an exhausted input yields 0.
int32_t Take(const uint8_t*& data, size_t& size) {
  uint32_t value = 0;
  const size_t n = size < 4 ? size : 4;
  memcpy(&value, data, n);
  data += n;
  size -= n;
  return static_cast<int32_t>(value);
}

void Require(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScheduleSlot slots[kSlotCount];
  for (ScheduleSlot& slot : slots) {
    slot.enabled = Take(data, size);
    slot.hour = Take(data, size);
    slot.minute = Take(data, size);
    slot.action = Take(data, size);
  }
  const uint32_t control = static_cast<uint32_t>(Take(data, size));
  FuzzPlatform platform;
  // Remainders keep the time in range: a control of 1000 gives 16:41.
  platform.hour = static_cast<int>(control % 24);
  platform.minute = static_cast<int>((control / 24) % 60);
  platform.clockReadable = (control & 0x10000000u) == 0;
  // Bits 24 to 27, apart from bits 28 and 29 that set the clock's result and the latch.
  const TrayState state = static_cast<TrayState>(control >> 24) & 0x0F;
  int32_t fired = (control & 0x20000000u) ? 1 : 0;
  const int32_t firedBefore = fired;

  // The nonzero fill proves that the terminator was written by the tick, and the spare bytes
  // reveal an overrun.
  char record[kTipSize + 8];
  memset(record, 0x7E, sizeof record);
  RunTick({record, state, &slots, &fired}, platform);

  Require(platform.defaults == 1);
  Require(platform.stops <= 1 && platform.exits <= platform.stops && platform.trayUpdates <= 1);
  Require(memchr(record, 0, kTipSize) != nullptr);  // terminated in the field
  Require(record[kTipSize] == 0x7E);                // and nothing past it
  Require(strlen(record) <= kTipSize - 1);
  Require(fired >= firedBefore && (fired == 0 || fired == 1));
  if (platform.stops == 1) {
    // A stop needs a latch that was clear before and a slot matching the clock, searched for again
    // here.
    Require(firedBefore == 0 && fired == 1 && (state & FLAG_SETTING_OPEN) == 0);
    bool matched = false;
    for (const ScheduleSlot& slot : slots)
      matched |= slot.enabled != 0 && slot.hour == platform.hour && slot.minute == platform.minute;
    Require(matched);
  }
  if (platform.exits == 1) Require(platform.exitFlags == 5 || platform.exitFlags == 6 || platform.exitFlags == 12);

  char text[kTipSize];
  const size_t length = FormatCountdown(text, sizeof text, slots[0].hour, slots[0].action);
  Require(length < sizeof text && strlen(text) == length);  // never cut to fit
  return 0;
}
