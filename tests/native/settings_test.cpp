#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/settings.h"
#include "tests/support/memory_profile.h"

namespace {

struct ValueCase {
  const char* text;  // nullptr: key missing
  int32_t defaultValue;
  int32_t expected;
};

TEST(SettingsReading, FollowsTheProfileRule) {
  const ValueCase cases[] = {
      {"-1", 0, -1}, {"08", 0, 8},     {"7x", 0, 7},     {"12ab", 0, 12}, {"ab", 0, 0},
      {"+5", 0, 5},  {"", 0, 0},       {"", 1, 1},       {nullptr, 1, 1}, {nullptr, 0, 0},
      {"  23", 0, 23}, {"-", 0, 0},    {"99", 0, 99},    {"-5", 0, -5},
      {"2147483647", 0, 2147483647}, {"-2147483648", 0, INT32_MIN},
  };
  for (const ValueCase& c : cases) {
    MemoryProfile profile;
    if (c.text) profile.Set("Hour", c.text);
    EXPECT_EQ(profile.ReadInt("Hour", c.defaultValue), c.expected) << (c.text ? c.text : "(missing)");
  }
}

TEST(SettingsReading, SlotsComeInTheirKeyOrderAsRead) {
  MemoryProfile profile;
  profile.Set("ExecCheck", "1");
  profile.Set("Hour", "99");
  profile.Set("Min", "-5");
  profile.Set("Mode", "7");
  profile.Set("ExecCheck2", "2");
  profile.Set("hour2", "08");  // keys ignore case, as Windows' do
  profile.Set("Mode3", "-1");
  ScheduleSlot slots[kSlotCount];
  ReadSlots(profile, slots);

  EXPECT_EQ(profile.reads, (std::vector<std::string>{"ExecCheck", "Hour", "Min", "Mode", "ExecCheck2", "Hour2", "Min2",
                                                     "Mode2", "ExecCheck3", "Hour3", "Min3", "Mode3"}));
  const ScheduleSlot expected[kSlotCount] = {{1, 99, -5, 7}, {2, 8, 0, 0}, {0, 0, 0, -1}};
  for (int k = 0; k < kSlotCount; ++k) {
    EXPECT_EQ(slots[k].enabled, expected[k].enabled) << "slot " << k + 1;
    EXPECT_EQ(slots[k].hour, expected[k].hour) << "slot " << k + 1;
    EXPECT_EQ(slots[k].minute, expected[k].minute) << "slot " << k + 1;
    EXPECT_EQ(slots[k].action, expected[k].action) << "slot " << k + 1;
  }
}

TEST(SettingsReading, MissingFileGivesTheDefaults) {
  MemoryProfile empty;
  ScheduleSlot slots[kSlotCount];
  ReadSlots(empty, slots);
  for (const ScheduleSlot& slot : slots) {
    EXPECT_EQ(slot.enabled, 0);
    EXPECT_EQ(slot.hour, 0);
    EXPECT_EQ(slot.minute, 0);
    EXPECT_EQ(slot.action, END_RESTART);
  }
  EXPECT_EQ(empty.ReadInt(kTimerFlagKey, kTimerFlagDefault), 1);
  EXPECT_EQ(empty.ReadInt(kCheckFlagKey, kCheckFlagDefault), 0);
}

TEST(SettingsWriting, SwitchesAreTheStateMaskedWithTheirBit) {
  EXPECT_STREQ(FormatSwitch(FLAG_TIMER_WATCH | FLAG_SET_ON_STARTUP, FLAG_TIMER_WATCH).text, "8");
  EXPECT_STREQ(FormatSwitch(FLAG_SET_ON_STARTUP | FLAG_SETTING_OPEN, FLAG_TIMER_WATCH).text, "0");
  EXPECT_STREQ(FormatSwitch(FLAG_SET_ON_STARTUP, FLAG_SET_ON_STARTUP).text, "4");
  EXPECT_STREQ(FormatSwitch(0xFF & ~FLAG_SET_ON_STARTUP, FLAG_SET_ON_STARTUP).text, "0");
}

}  // namespace
