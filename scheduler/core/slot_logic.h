// The settings dialog's slot logic, apart from any window: from the values
// read to what the controls show, and from what the controls hold to the
// texts written.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/char_rule.h"
#include "scheduler/core/policy.h"
#include "scheduler/core/schedule.h"
#include "scheduler/core/settings.h"

// The longest decimal text of a signed 32-bit value, with its terminator.
const size_t kValueTextSize = 12;
// Texts written for hour and minute keep at most this many bytes.
const size_t kFieldTextMaxBytes = 3;
// How much of a field the dialog fetches: enough to see whether the bytes
// at the cut begin a character of up to four bytes.
const int kFieldFetchSize = 16;

// One slot as its controls show it.
struct SlotView {
  int check;  // 0 unticked, 1 ticked
  char hourText[kValueTextSize];
  char minuteText[kValueTextSize];
  int selection;  // list position 0 to 2, or -1 for none
  bool dependentsEnabled;
};

// A check box state enables the slot's five dependent controls when it is
// not 0.
inline bool DependentsEnabled(int checkState) { return checkState != 0; }

// Every value is shown as read: hours and minutes whole, in decimal. Any
// non-zero enabled value shows ticked, as the schedule counts it on; an
// action outside 0 to 2 selects nothing.
SlotView ViewOfSlot(const ScheduleSlot& slot);

// One slot's controls as the dialog finds them when closed.
struct SlotControls {
  int check;             // the check box state
  const char* hourText;  // the fields' texts, as fetched
  const char* minuteText;
  int selection;  // the selected list position, -1 for none
};

struct SlotTexts {
  char enabled[2];
  char hour[kFieldTextMaxBytes + 1];
  char minute[kFieldTextMaxBytes + 1];
  char action[kValueTextSize];
};

// The four texts of a slot. Field texts, in the code page the rule
// describes, are kept byte for byte but cut to their first 3 bytes, and
// never inside a character, which would leave a split one in the file.
SlotTexts TextsOfSlot(const SlotControls& controls, const CharRule& rule);

// The number of bytes of text kept when it is cut to at most maxBytes
// without splitting a character.
size_t CutLength(const CharRule& rule, const char* text, size_t maxBytes);

// Writes the twelve slot keys in their fixed order. Stops at the first
// write that fails and gives its key; null when all twelve were written.
const char* WriteSlotTexts(SettingsStore& store, const SlotTexts (&texts)[kSlotCount]);

// The slots are not the user's to change: a policy sets them, or the
// settings file cannot be written (in Program Files it is the machine's).
// They are then shown as they are in force and saved as nothing; under a
// policy the user's own stay in the file for when the policy goes.
bool SlotsLocked(const PolicySet& policy, bool fileWritable);
// The line under the slots that says who sets them, the policy's before the
// file's; null when the user does.
const char* SlotsNotice(const PolicySet& policy, bool fileWritable);

// Which of a slot's controls the user may change: none while the slots are
// locked, otherwise the slot's check box decides, as before.
struct SlotLocks {
  bool check;       // the check box itself
  bool dependents;  // the five after it
};
SlotLocks EditableControls(const PolicySet& policy, bool fileWritable, int checkState);
