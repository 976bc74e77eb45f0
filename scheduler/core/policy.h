// The values an administrator sets for the program: under the machine's and
// the user's policy key, with the same names and meanings as the settings
// file's keys. A machine value wins over the user's, and either over the file.
#pragma once
#include <stdint.h>

#include "scheduler/core/schedule.h"
#include "scheduler/core/settings.h"

// Below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
const wchar_t kPolicyKeyPath[] = L"SOFTWARE\\Policies\\Morvalen";

enum PolicyScope { POLICY_MACHINE, POLICY_USER };
const int kPolicyScopeCount = 2;

// Every value the program reads from a policy key, in one list: the twelve
// slot keys in the file's order, then the two switches. The template must
// name exactly these.
enum PolicyValueIndex {
  kPolicySlotValueCount = kSlotCount * 4,
  POLICY_TIMER_WATCH = kPolicySlotValueCount,
  POLICY_ALLOW_EXIT,
  kPolicyValueCount
};
const char kTimerWatchPolicy[] = "TimerWatch";
const char kAllowExitPolicy[] = "AllowExit";

// The range inside which a value does something: outside it a slot value
// never meets the clock or names no action, as the same number in the file
// would; a switch is on when not 0.
struct PolicyRange {
  int32_t min;
  int32_t max;
};
const char* PolicyValueName(int index);
PolicyRange PolicyValueRange(int index);

// What one policy key holds: a DWORD for each value present.
struct PolicyKeyValues {
  uint32_t present;  // bit i: value i is there
  uint32_t values[kPolicyValueCount];
};

// The values in force: those of either key, each taken as the signed 32-bit
// number the file's reading would give for it.
struct PolicySet {
  uint32_t managed;  // bit i: value i comes from a policy
  int32_t values[kPolicyValueCount];
};

// Reads one scope's key; a value of any other type than a DWORD is as good
// as absent.
class PolicyStore {
 public:
  virtual PolicyKeyValues ReadScope(PolicyScope scope) = 0;

 protected:
  ~PolicyStore() {}
};

PolicySet MergePolicy(const PolicyKeyValues& machine, const PolicyKeyValues& user);
PolicySet ReadPolicy(PolicyStore& store);

inline bool IsManaged(const PolicySet& policy, int index) { return (policy.managed >> index & 1) != 0; }
// Any of the twelve slot values is set by a policy.
bool ScheduleManaged(const PolicySet& policy);
inline int SlotValueIndex(int slot, int field) { return slot * 4 + field; }
enum SlotField { SLOT_ENABLED, SLOT_HOUR, SLOT_MINUTE, SLOT_ACTION };

// The file's slots with every managed value put in its place.
void ApplyPolicy(const PolicySet& policy, const ScheduleSlot (&fileSlots)[kSlotCount],
                 ScheduleSlot (&slots)[kSlotCount]);
// The watch a policy sets, or the file's.
bool PolicyWatch(const PolicySet& policy, bool fileWatch);
// False only when a policy forbids the exit command.
bool ExitAllowed(const PolicySet& policy);
