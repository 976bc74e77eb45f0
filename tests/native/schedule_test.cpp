#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <string>

#include "scheduler/core/schedule.h"
#include "scheduler/core/texts.h"
#include "scheduler/core/tick.h"
#include "tests/native/schedule_rows.h"

namespace {

struct Row {
  const char* name;
  int hour, minute;
  bool settingOpen;
  int32_t latch;
  ScheduleSlot slots[kSlotCount];
  TipOutcome tip;
  const char* countdown;  // TIP_COUNTDOWN only
  int firedSlot;
  unsigned exitFlags;
};

std::string Countdown(const ScheduleDecision& d) {
  char text[kTipSize] = {};
  FormatCountdown(text, sizeof text, d.minutesLeft, d.nextAction);
  return text;
}

// clang-format off
const Row kRows[] = {
    {"nothing on", 7, 0, false, 0, {kOff, kOff, kOff}, TIP_NO_SCHEDULE, "", 0, 0},
    {"setting open in the slot's minute", 7, 30, true, 0, {On(7, 30, 0), kOff, kOff}, TIP_SETTING_OPEN, "", 0, 0},
    {"one minute ahead", 7, 29, false, 0, {On(7, 30, 0), kOff, kOff}, TIP_COUNTDOWN, "あと1分後に再起動します", 0, 0},
    {"fires in its minute", 7, 30, false, 0, {On(7, 30, 0), kOff, kOff}, TIP_NO_SCHEDULE, "", 1, 6},
    {"earlier today counts to tomorrow", 7, 0, false, 0, {On(6, 0, 1), kOff, kOff}, TIP_COUNTDOWN,
     "あと23時間0分後にシャットダウンします", 0, 0},
    {"one hour exactly", 7, 0, false, 0, {On(8, 0, 2), kOff, kOff}, TIP_COUNTDOWN, "あと1時間0分後に電源断します", 0, 0},
    {"under one hour", 7, 1, false, 0, {On(8, 0, 2), kOff, kOff}, TIP_COUNTDOWN, "あと59分後に電源断します", 0, 0},
    {"nearer slot 2 wins", 7, 0, false, 0, {On(8, 0, 0), On(7, 45, 2), kOff}, TIP_COUNTDOWN, "あと45分後に電源断します", 0, 0},
    {"same time: lower slot stays", 7, 0, false, 0, {On(8, 0, 0), On(8, 0, 1), kOff}, TIP_COUNTDOWN,
     "あと1時間0分後に再起動します", 0, 0},
    {"same minute: only slot 1 fires", 8, 0, false, 0, {On(8, 0, 0), On(8, 0, 1), kOff}, TIP_NO_SCHEDULE, "", 1, 6},
    {"fires after a counting slot: no tip", 8, 0, false, 0, {On(9, 0, 0), On(8, 0, 1), kOff}, TIP_NONE, "", 2, 5},
    {"no action selected counts", 7, 0, false, 0, {On(7, 30, -1), kOff, kOff}, TIP_COUNTDOWN, "あと30分後にします", 0, 0},
    {"no action selected fires without a call", 7, 30, false, 0, {On(7, 30, -1), kOff, kOff}, TIP_NO_SCHEDULE, "", 1, 0},
    {"hour 24 at 23:00", 23, 0, false, 0, {On(24, 0, 0), kOff, kOff}, TIP_COUNTDOWN, "あと1時間0分後に再起動します", 0, 0},
    {"hour 24 at 00:00", 0, 0, false, 0, {On(24, 0, 0), kOff, kOff}, TIP_COUNTDOWN, "あと24時間0分後に再起動します", 0, 0},
    // Past the day's end the target is not folded back into it: 24:30 is a
    // day and a half hour from 00:00, not half an hour.
    {"hour 24 counts past a day", 0, 0, false, 0, {On(24, 30, 0), kOff, kOff}, TIP_COUNTDOWN,
     "あと24時間30分後に再起動します", 0, 0},
    {"hour 30 counts past a day", 5, 0, false, 0, {On(30, 0, 2), kOff, kOff}, TIP_COUNTDOWN, "あと25時間0分後に電源断します", 0, 0},
    // 7:60 is the clock's 480 minutes at 08:00 without being its hour and
    // minute: a whole day away, not due now.
    {"minute 60 at the next hour", 8, 0, false, 0, {On(7, 60, 2), kOff, kOff}, TIP_COUNTDOWN,
     "あと24時間0分後に電源断します", 0, 0},
    {"latched on an earlier tick", 7, 30, false, 1, {On(7, 30, 0), On(8, 0, 1), kOff}, TIP_NO_SCHEDULE, "", 0, 0},
    // 2147483647 * 60 wraps to -60: the slot counts to -60 + 1440 - 420.
    {"overflowing hour wraps", 7, 0, false, 0, {On(INT32_MAX, 0, 0), kOff, kOff}, TIP_COUNTDOWN,
     "あと16時間0分後に再起動します", 0, 0},
    {"negative minute", 7, 0, false, 0, {On(7, -5, 1), kOff, kOff}, TIP_COUNTDOWN, "あと23時間55分後にシャットダウンします", 0, 0},
    {"action 7 counts with no name", 7, 0, false, 0, {On(7, 10, 7), kOff, kOff}, TIP_COUNTDOWN, "あと10分後にします", 0, 0},
    {"action 7 fires without a call", 7, 10, false, 0, {On(7, 10, 7), kOff, kOff}, TIP_NO_SCHEDULE, "", 1, 0},
    // 24:00 and 00:00 are both 60 minutes away from 23:00.
    {"equal distance from other values", 23, 0, false, 0, {kOff, On(24, 0, 2), On(0, 0, 1)}, TIP_COUNTDOWN,
     "あと1時間0分後に電源断します", 0, 0},
    {"switched-off slot in its minute", 7, 30, false, 0, {{0, 7, 30, 0}, On(8, 0, 1), kOff}, TIP_COUNTDOWN,
     "あと30分後にシャットダウンします", 0, 0},
};
// clang-format on

class ScheduleTable : public testing::TestWithParam<Row> {};

TEST_P(ScheduleTable, DecidesTipAndFiring) {
  const Row& row = GetParam();
  const ScheduleDecision d = EvaluateSchedule(row.settingOpen, row.hour, row.minute, row.slots, row.latch);
  EXPECT_EQ(d.tip, row.tip);
  EXPECT_EQ(d.firedSlot, row.firedSlot);
  if (row.firedSlot != 0) {
    EXPECT_EQ(EndActionExitFlags(d.firedAction), row.exitFlags);
    EXPECT_EQ(d.fired, 1);
  } else {
    EXPECT_EQ(d.fired, row.latch);
  }
  if (row.tip == TIP_COUNTDOWN) {
    EXPECT_EQ(Countdown(d), row.countdown);
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ScheduleTable, testing::ValuesIn(kRows), RowName());

std::string Hex(const char* bytes, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
    out += digits[static_cast<unsigned char>(bytes[i]) & 15];
  }
  return out;
}

// The build must turn the UTF-8 sources into code page 932: if it did not,
// every other text comparison would still pass, on the wrong bytes.
TEST(TipTexts, AreCodePage932Bytes) {
  EXPECT_EQ(Hex(texts::kTipSettingOpen, strlen(texts::kTipSettingOpen)),
            "8e9e8d8f814593ae8dec82cc90dd92e8928682c582b7");
  EXPECT_EQ(Hex(texts::kTipNoSchedule, strlen(texts::kTipNoSchedule)),
            "8e9e8d8f814593ae8dec82cc90dd92e882aa82b382ea82c482a282dc82b982f1");
  char text[kTipSize];
  const size_t length = FormatCountdown(text, sizeof text, 1, END_RESTART);
  EXPECT_EQ(Hex(text, length), "82a082c63195aa8ce382c98dc48b4e93ae82b582dc82b7");
}

// The texts only the frame shows, byte for byte: its comparisons are with
// these same constants, so a text changed here would pass them all.
TEST(FrameTexts, AreCodePage932Bytes) {
  // clang-format off
  const struct {
    const char* name;
    const char* text;
    const char* bytes;
  } texts[] = {
      {"watch off", texts::kTipWatchOff, "835e8343837d8ac48e8b82b582c482a282dc82b982f1"},
      {"power-off question", texts::kPowerOffQuestion, "93648cb9926682f08d7382a282dc82b70a82e682eb82b582a282c582b782a98148"},
      {"exit refused", texts::kExitFailedFormat, "257382c582ab82dc82b982f182c582b582bd81420a0a25730a816983478389815b208352815b8368202564816a"},
      {"start-up error, no program path", texts::kStartupErrorNoProgramPath,
       "8b4e93ae83478389815b0a8376838d834f838983808370835882cc8ee693be8eb89473"},
      {"start-up error, no folder", texts::kStartupErrorNoFolder,
       "8b4e93ae83478389815b0a8376838d834f838983808370835882cc8ee693be8eb894738251"},
      {"switch not saved", texts::kSwitchNotSavedFormat,
       "90dd92e882f095db91b682c582ab82dc82b982f182c582b582bd81420a8175257381760a0a8e9f89f182cc8b4e93ae8e"
       "9e82c982cd88c8914f82cc90dd92e882aa8e67977082b382ea82dc82b78142"},
  };
  // clang-format on
  for (const auto& t : texts) EXPECT_EQ(Hex(t.text, strlen(t.text)), t.bytes) << t.name;
}

// Hours are at most INT32_MAX / 60 = 35791394 (8 bytes) and only then is the
// rest printed with the hours, at most 59 (2 bytes); the longest name is 14
// bytes and the fixed parts 20: 44. The minutes-only form, reached by every
// count below 60 including the negative ones, stays under it.
TEST(TipTexts, CountdownNeverExceeds44Bytes) {
  // clang-format off
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1441, -61, -60, -59, -1, 0, 1, 59, 60, 1439,
                              1440, INT32_MAX - 60, INT32_MAX - 8, INT32_MAX - 1, INT32_MAX};
  // clang-format on
  size_t longest = 0;
  for (int32_t hour : extremes)
    for (int32_t minute : extremes)
      for (int clock = 0; clock < 1440; clock += 7)
        for (EndAction action : {END_NONE, END_RESTART, END_SHUTDOWN, END_POWER_OFF}) {
          const ScheduleSlot slots[kSlotCount] = {On(hour, minute, action), kOff, kOff};
          const ScheduleDecision d = EvaluateSchedule(false, clock / 60, clock % 60, slots, 0);
          if (d.tip != TIP_COUNTDOWN) continue;
          char text[kTipSize];
          const size_t length = FormatCountdown(text, sizeof text, d.minutesLeft, d.nextAction);
          EXPECT_LE(length, kCountdownMaxBytes) << hour << ":" << minute << " at " << clock;
          if (length > longest) longest = length;
        }
  EXPECT_EQ(longest, kCountdownMaxBytes);

  char text[kTipSize];
  EXPECT_EQ(FormatCountdown(text, sizeof text, 35791393 * 60 + 59, END_SHUTDOWN), 44u);
  EXPECT_STREQ(text, "あと35791393時間59分後にシャットダウンします");
}

}  // namespace
