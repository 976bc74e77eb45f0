/*
 * Runs the tick logic against a recording platform, so that no timer is stopped and no session
 * ended for real. Each platform call adds a line to one list, and the tests compare that list
 * whole, which checks the order and the absence of further calls together. The tip buffer and the
 * fired latch belong to the test: a tick writes through pointers to them, and the test reads them
 * afterwards. WriteTip and ExecuteEndAction are also tested on their own.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "scheduler/core/texts.h"
#include "scheduler/core/tick.h"
#include "tests/native/schedule_rows.h"

namespace {

// Records every platform call of a tick, with the tip as it stood when the
// tray was updated.
class RecordingPlatform : public TickPlatform {
 public:
  // Keeps the tip pointer without copying the text, so the buffer must outlive this object, and
  // UpdateTray records what the tick has written by then.
  RecordingPlatform(const char* tip, int hour, int minute, bool clockReadable)
      : tip_(tip), hour_(hour), minute_(minute), clockReadable_(clockReadable) {}

  // The time is filled in even when the clock counts as unreadable. In that case of the table it
  // is 7:30 with a slot due at 7:30, so a tick that ignored the result would fire and fail the
  // comparison.
  bool ReadLocalClock(int* hour, int* minute) override {
    calls.push_back("clock");
    *hour = hour_;
    *minute = minute_;
    return clockReadable_;
  }
  void StopTimer() override { calls.push_back("stop timer"); }
  void ForceExit(unsigned flags) override { calls.push_back("exit " + std::to_string(flags)); }
  void UpdateTray() override { calls.push_back(std::string("tray ") + tip_); }
  void DefaultProcessing() override { calls.push_back("default"); }

  std::vector<std::string> calls;

 private:
  const char* tip_;
  int hour_, minute_;
  bool clockReadable_;
};

// One tick: the state, clock and slots it starts from, then the exact calls it must make and the
// latch value it must leave.
struct TickCase {
  const char* name;
  TrayState state;
  int hour, minute;
  bool clockReadable;
  ScheduleSlot slots[kSlotCount];
  std::vector<std::string> calls;
  int32_t latchAfter;
};

// Must stay above kCases, whose rows copy it while they are initialized; within one file that
// happens in the order of definition.
const std::string kNoSchedule = std::string("tray ") + texts::kTipNoSchedule;

// clang-format off
const TickCase kCases[] = {
    {"firing", FLAG_TIMER_WATCH, 7, 30, true, {On(7, 30, END_POWER_OFF), kOff, kOff},
     {"clock", "stop timer", "exit 12", kNoSchedule, "default"}, 1},
    {"firing after a counting slot leaves no tip", FLAG_TIMER_WATCH, 8, 0, true,
     {On(9, 0, END_RESTART), On(8, 0, END_SHUTDOWN), kOff}, {"clock", "stop timer", "exit 5", "default"}, 1},
    {"setting open reads no clock", FLAG_TIMER_WATCH | FLAG_SETTING_OPEN, 7, 30, true,
     {On(7, 30, END_RESTART), kOff, kOff}, {std::string("tray ") + texts::kTipSettingOpen, "default"}, 0},
    {"no action fires without exit", FLAG_TIMER_WATCH, 7, 30, true, {On(7, 30, END_NONE), kOff, kOff},
     {"clock", "stop timer", kNoSchedule, "default"}, 1},
    {"countdown", FLAG_TIMER_WATCH, 7, 29, true, {On(7, 30, END_RESTART), kOff, kOff},
     {"clock", "tray あと1分後に再起動します", "default"}, 0},
    {"unreadable clock decides nothing", FLAG_TIMER_WATCH, 7, 30, false, {On(7, 30, END_RESTART), kOff, kOff},
     {"clock", "default"}, 0},
};
// clang-format on

class TickSequence : public testing::TestWithParam<TickCase> {};

TEST_P(TickSequence, CallsThePlatformInOrder) {
  const TickCase& c = GetParam();
  char tip[kTipSize];
  memset(tip, 0x5A, sizeof tip);  // the previous tick's leftovers
  int32_t fired = 0;
  RecordingPlatform platform(tip, c.hour, c.minute, c.clockReadable);
  RunTick({tip, c.state, &c.slots, &fired}, platform);

  EXPECT_EQ(platform.calls, c.calls);
  EXPECT_EQ(fired, c.latchAfter);
  const size_t length = strlen(tip);
  // Checks the whole rest of the field, not just one terminator. This also covers the rows that
  // expect no tray call, where the call list says nothing about the tip.
  for (size_t i = length; i < kTipSize; ++i) ASSERT_EQ(tip[i], 0) << "tip byte " << i << " not zeroed";
}

INSTANTIATE_TEST_SUITE_P(Ticks, TickSequence, testing::ValuesIn(kCases), RowName());

// Both ticks share one latch and the same minute. The first fires the first slot alone, though the
// second is due too; the next still reads the clock but neither stops the timer nor exits.
TEST(Tick, AfterTheLatchNothingFiresAgain) {
  char tip[kTipSize] = {};
  int32_t fired = 0;
  const ScheduleSlot slots[kSlotCount] = {On(7, 30, END_RESTART), On(7, 30, END_SHUTDOWN), kOff};
  RecordingPlatform first(tip, 7, 30, true);
  RunTick({tip, FLAG_TIMER_WATCH, &slots, &fired}, first);
  RecordingPlatform second(tip, 7, 30, true);
  RunTick({tip, FLAG_TIMER_WATCH, &slots, &fired}, second);

  EXPECT_EQ(first.calls, (std::vector<std::string>{"clock", "stop timer", "exit 6", kNoSchedule, "default"}));
  EXPECT_EQ(second.calls, (std::vector<std::string>{"clock", kNoSchedule, "default"}));
}

// The field holds 63 bytes and its terminator whatever the text: a longer
// one is cut there, and nothing past the field is touched.
TEST(WriteTip, FillsTheFieldAndNeverPassesIt) {
  // The lengths sit on both sides of the limit: with a field of 64 bytes, 63 characters stay whole
  // and 64 lose their last one.
  for (size_t length : {size_t(0), size_t(1), kTipSize - 2, kTipSize - 1, kTipSize, kTipSize + 1, 3 * kTipSize}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    // Eight bytes more than the field, so that a write past its end lands in memory the test can
    // check.
    char field[kTipSize + 8];
    memset(field, 0x5A, sizeof field);  // the previous tip's leftovers, and beyond the field
    WriteTip(field, text.c_str());
    const size_t kept = length < kTipSize ? length : kTipSize - 1;
    EXPECT_EQ(std::string(field, kept), text.substr(0, kept));
    for (size_t i = kept; i < kTipSize; ++i) ASSERT_EQ(field[i], 0) << "byte " << i << " not zeroed";
    for (size_t i = kTipSize; i < sizeof field; ++i) ASSERT_EQ(field[i], 0x5A) << "byte " << i << " past the field";
  }
}

TEST(EndAction, StopsExitsAndLatchesForEveryCode) {
  const struct {
    EndAction action;
    std::vector<std::string> calls;
  } cases[] = {
      {END_RESTART, {"stop timer", "exit 6"}},
      {END_SHUTDOWN, {"stop timer", "exit 5"}},
      {END_POWER_OFF, {"stop timer", "exit 12"}},
      {END_NONE, {"stop timer"}},
      {3, {"stop timer"}},
      {INT32_MIN, {"stop timer"}},
  };
  // Codes without an exit, unknown ones such as 3 included, must still stop the timer and set the
  // latch.
  for (const auto& c : cases) {
    RecordingPlatform platform("", 0, 0, true);
    int32_t fired = 0;
    ExecuteEndAction(c.action, &fired, platform);
    EXPECT_EQ(platform.calls, c.calls) << "action " << c.action;
    EXPECT_EQ(fired, 1);
  }
}

}  // namespace
