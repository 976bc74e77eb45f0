#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/core/settings.h"
#include "tests/support/memory_profile.h"

namespace {

// The value texts a file may hold, through the slot load with its defaults.
// The profile here is the tests' own; the Windows tests hold its rule to
// Windows' profile functions, so what is checked is the load's defaults and
// fields, on the values Windows would give.
TEST(SettingsReading, SlotValuesFollowTheProfileRule) {
  // clang-format off
  const struct {
    const char* text;  // nullptr: key missing
    int32_t expected;
  } cases[] = {
      {"-1", -1}, {"08", 8},      {"7x", 7},   {"12ab", 12}, {"ab", 0},  {"+5", 5},
      {"", 0},    {nullptr, 0},   {"  23", 23}, {"-", 0},    {"99", 99}, {"-5", -5},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(missing)");
    MemoryProfile profile;
    if (c.text)
      for (const SlotKeys& keys : kSlotKeys)
        for (const char* key : {keys.enabled, keys.hour, keys.minute, keys.action}) profile.Set(key, c.text);
    ScheduleSlot slots[kSlotCount];
    ReadSlots(profile, slots);
    for (const ScheduleSlot& slot : slots) {
      EXPECT_EQ(slot.enabled, c.expected);
      EXPECT_EQ(slot.hour, c.expected);
      EXPECT_EQ(slot.minute, c.expected);
      EXPECT_EQ(slot.action, c.expected);
    }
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
