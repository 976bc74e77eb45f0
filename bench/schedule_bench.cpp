// The once-a-second decision with three enabled slots, and the tip it writes.
#include <benchmark/benchmark.h>

#include "scheduler/core/schedule.h"
#include "scheduler/core/tick.h"

namespace {

const ScheduleSlot kSlots[kSlotCount] = {{1, 8, 0, END_RESTART}, {1, 12, 30, END_SHUTDOWN}, {1, 23, 45, END_POWER_OFF}};

void BM_EvaluateSchedule(benchmark::State& state) {
  int minute = 0;
  for (auto _ : state) {
    const ScheduleDecision d = EvaluateSchedule(false, 7, minute, kSlots, 0);
    benchmark::DoNotOptimize(d);
    minute = (minute + 1) % 60;
  }
}
BENCHMARK(BM_EvaluateSchedule);

void BM_EvaluateAndFormatTip(benchmark::State& state) {
  char tip[kTipSize];
  int minute = 0;
  for (auto _ : state) {
    const ScheduleDecision d = EvaluateSchedule(false, 7, minute, kSlots, 0);
    FormatCountdown(tip, sizeof tip, d.minutesLeft, d.nextAction);
    benchmark::DoNotOptimize(tip);
    minute = (minute + 1) % 60;
  }
}
BENCHMARK(BM_EvaluateAndFormatTip);

}  // namespace
