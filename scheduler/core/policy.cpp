#include "scheduler/core/policy.h"

namespace {

const PolicyRange kSlotFieldRanges[4] = {{0, 1}, {0, 23}, {0, 59}, {END_RESTART, END_POWER_OFF}};
const PolicyRange kSwitchRange = {0, 1};
const uint32_t kSlotValueBits = (1u << kPolicySlotValueCount) - 1;

}  // namespace

const char* PolicyValueName(int index) {
  if (index == POLICY_TIMER_WATCH) return kTimerWatchPolicy;
  if (index == POLICY_ALLOW_EXIT) return kAllowExitPolicy;
  const SlotKeys& keys = kSlotKeys[index / 4];
  const char* const names[4] = {keys.enabled, keys.hour, keys.minute, keys.action};
  return names[index % 4];
}

PolicyRange PolicyValueRange(int index) {
  return index < kPolicySlotValueCount ? kSlotFieldRanges[index % 4] : kSwitchRange;
}

PolicySet MergePolicy(const PolicyKeyValues& machine, const PolicyKeyValues& user) {
  PolicySet set = {};
  set.managed = machine.present | user.present;
  for (int i = 0; i < kPolicyValueCount; ++i) {
    const PolicyKeyValues& source = (machine.present >> i & 1) ? machine : user;
    // A DWORD above the signed range reads as the file's text of it would
    // after wrapping: 4294967295 is the -1 of "no action".
    if (set.managed >> i & 1) set.values[i] = static_cast<int32_t>(source.values[i]);
  }
  return set;
}

PolicySet ReadPolicy(PolicyStore& store) {
  const PolicyKeyValues machine = store.ReadScope(POLICY_MACHINE);
  const PolicyKeyValues user = store.ReadScope(POLICY_USER);
  return MergePolicy(machine, user);
}

bool ScheduleManaged(const PolicySet& policy) { return (policy.managed & kSlotValueBits) != 0; }

void ApplyPolicy(const PolicySet& policy, const ScheduleSlot (&fileSlots)[kSlotCount],
                 ScheduleSlot (&slots)[kSlotCount]) {
  for (int k = 0; k < kSlotCount; ++k) {
    int32_t* const fields[4] = {&slots[k].enabled, &slots[k].hour, &slots[k].minute, &slots[k].action};
    slots[k] = fileSlots[k];
    for (int f = 0; f < 4; ++f)
      if (IsManaged(policy, SlotValueIndex(k, f))) *fields[f] = policy.values[SlotValueIndex(k, f)];
  }
}

bool PolicyWatch(const PolicySet& policy, bool fileWatch) {
  return IsManaged(policy, POLICY_TIMER_WATCH) ? policy.values[POLICY_TIMER_WATCH] != 0 : fileWatch;
}

bool ExitAllowed(const PolicySet& policy) {
  return !IsManaged(policy, POLICY_ALLOW_EXIT) || policy.values[POLICY_ALLOW_EXIT] != 0;
}
