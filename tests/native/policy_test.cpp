// The policy's merge: machine over user over the settings file, value by
// value, with the file's reading of numbers.
#include <gtest/gtest.h>

#include <string>

#include "scheduler/core/policy.h"

namespace {

PolicyKeyValues Key(std::initializer_list<std::pair<int, uint32_t>> values) {
  PolicyKeyValues key = {};
  for (const auto& value : values) {
    key.present |= 1u << value.first;
    key.values[value.first] = value.second;
  }
  return key;
}

const int kHour1 = SlotValueIndex(0, SLOT_HOUR);
const int kMinute1 = SlotValueIndex(0, SLOT_MINUTE);
const int kEnabled2 = SlotValueIndex(1, SLOT_ENABLED);
const int kAction3 = SlotValueIndex(2, SLOT_ACTION);

const ScheduleSlot kFileSlots[kSlotCount] = {
    {1, 7, 30, END_SHUTDOWN}, {0, 8, 0, END_RESTART}, {1, 22, 15, END_POWER_OFF}};

TEST(PolicyNames, AreTheFileKeysThenTheTwoSwitches) {
  std::string names;
  for (int i = 0; i < kPolicyValueCount; ++i) names += std::string(PolicyValueName(i)) + " ";
  EXPECT_EQ(names,
            "ExecCheck Hour Min Mode ExecCheck2 Hour2 Min2 Mode2 ExecCheck3 Hour3 Min3 Mode3 TimerWatch AllowExit ");
  EXPECT_EQ(PolicyValueRange(kHour1).max, 23);
  EXPECT_EQ(PolicyValueRange(kMinute1).max, 59);
  EXPECT_EQ(PolicyValueRange(kAction3).min, END_RESTART);
  EXPECT_EQ(PolicyValueRange(kAction3).max, END_POWER_OFF);
  EXPECT_EQ(PolicyValueRange(POLICY_ALLOW_EXIT).max, 1);
}

TEST(MergePolicy, MachineWinsOverUserValueByValue) {
  const PolicySet set = MergePolicy(Key({{kHour1, 21}, {POLICY_TIMER_WATCH, 1}}),
                                    Key({{kHour1, 6}, {kMinute1, 45}, {POLICY_ALLOW_EXIT, 0}}));
  EXPECT_EQ(set.values[kHour1], 21);
  EXPECT_EQ(set.values[kMinute1], 45) << "a value the machine does not set comes from the user";
  EXPECT_TRUE(IsManaged(set, POLICY_TIMER_WATCH));
  EXPECT_FALSE(IsManaged(set, kEnabled2));
  EXPECT_FALSE(ExitAllowed(set));
}

// Each value alone: the twelve slot values make the schedule managed, the
// two switches do not.
TEST(ScheduleManaged, IsTrueForEachSlotValueAloneAndNoOther) {
  for (int i = 0; i < kPolicyValueCount; ++i) {
    PolicySet set = {};
    set.managed = 1u << i;
    EXPECT_EQ(ScheduleManaged(set), i < 12) << PolicyValueName(i);
  }
}

TEST(MergePolicy, NoKeyManagesNothing) {
  const PolicySet set = MergePolicy(PolicyKeyValues(), PolicyKeyValues());
  EXPECT_EQ(set.managed, 0u);
  EXPECT_FALSE(ScheduleManaged(set));
  EXPECT_TRUE(ExitAllowed(set));
  EXPECT_TRUE(PolicyWatch(set, true));
  EXPECT_FALSE(PolicyWatch(set, false));
  ScheduleSlot slots[kSlotCount];
  ApplyPolicy(set, kFileSlots, slots);
  for (int k = 0; k < kSlotCount; ++k) {
    EXPECT_EQ(slots[k].enabled, kFileSlots[k].enabled);
    EXPECT_EQ(slots[k].hour, kFileSlots[k].hour);
    EXPECT_EQ(slots[k].minute, kFileSlots[k].minute);
    EXPECT_EQ(slots[k].action, kFileSlots[k].action);
  }
}

TEST(ApplyPolicy, PutsEachManagedValueOverTheFilesOwn) {
  const PolicySet set = MergePolicy(Key({{kHour1, 21}, {kEnabled2, 1}}), Key({{kAction3, 0}}));
  ScheduleSlot slots[kSlotCount];
  ApplyPolicy(set, kFileSlots, slots);
  EXPECT_EQ(slots[0].hour, 21);
  EXPECT_EQ(slots[0].minute, 30) << "the file's minute stays beside the managed hour";
  EXPECT_EQ(slots[1].enabled, 1);
  EXPECT_EQ(slots[2].action, END_RESTART);
  EXPECT_TRUE(ScheduleManaged(set));
}

// Out of range, a value is kept as the file would keep the same number: it
// never meets the clock and names no action, and a switch is on when not 0.
TEST(MergePolicy, OutOfRangeValuesAreHeldAsTheFileHoldsThem) {
  const struct {
    int index;
    uint32_t stored;
    int32_t held;
  } rows[] = {
      {kHour1, 25, 25},
      {kMinute1, 60, 60},
      {kAction3, 7, 7},
      {kAction3, 0xFFFFFFFF, END_NONE},
      {kHour1, 0x80000000, INT32_MIN},
      {kEnabled2, 2, 2},
  };
  for (const auto& row : rows) {
    const PolicySet set = MergePolicy(Key({{row.index, row.stored}}), PolicyKeyValues());
    EXPECT_EQ(set.values[row.index], row.held) << PolicyValueName(row.index) << "=" << row.stored;
  }
  EXPECT_TRUE(PolicyWatch(MergePolicy(Key({{POLICY_TIMER_WATCH, 2}}), PolicyKeyValues()), false));
  EXPECT_FALSE(PolicyWatch(MergePolicy(PolicyKeyValues(), Key({{POLICY_TIMER_WATCH, 0}})), true));
  EXPECT_TRUE(ExitAllowed(MergePolicy(Key({{POLICY_ALLOW_EXIT, 5}}), PolicyKeyValues())));
}

TEST(ApplyPolicy, AManagedHourOutOfRangeNeverFires) {
  const PolicySet set = MergePolicy(Key({{kHour1, 25}}), PolicyKeyValues());
  ScheduleSlot slots[kSlotCount];
  ApplyPolicy(set, kFileSlots, slots);
  slots[2].enabled = 0;
  for (int hour = 0; hour < 24; ++hour) EXPECT_EQ(EvaluateSchedule(false, hour, 30, slots, 0).firedSlot, 0) << hour;
}

class FakeStore : public PolicyStore {
 public:
  PolicyKeyValues keys[kPolicyScopeCount] = {};
  std::string order;
  PolicyKeyValues ReadScope(PolicyScope scope) override {
    order += scope == POLICY_MACHINE ? "machine " : "user ";
    return keys[scope];
  }
};

TEST(ReadPolicy, ReadsBothScopesAndMerges) {
  FakeStore store;
  store.keys[POLICY_USER] = Key({{POLICY_TIMER_WATCH, 0}});
  store.keys[POLICY_MACHINE] = Key({{POLICY_TIMER_WATCH, 1}});
  EXPECT_TRUE(PolicyWatch(ReadPolicy(store), false));
  EXPECT_EQ(store.order, "machine user ");
}

}  // namespace
