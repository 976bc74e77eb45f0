/*
 * Ties each slot to its four setting names, loads the slots without checking their values, and
 * formats a switch bit for storing.
 */
#include "scheduler/core/settings.h"

#include "common/text_format.h"

const SlotKeys kSlotKeys[kSlotCount] = {
    {"ExecCheck", "Hour", "Min", "Mode"},
    {"ExecCheck2", "Hour2", "Min2", "Mode2"},
    {"ExecCheck3", "Hour3", "Min3", "Mode3"},
};

void ReadSlots(SettingsStore& store, ScheduleSlot (&slots)[kSlotCount]) {
  for (int k = 0; k < kSlotCount; ++k) {
    slots[k].enabled = store.ReadInt(kSlotKeys[k].enabled, kSlotKeyDefault);
    slots[k].hour = store.ReadInt(kSlotKeys[k].hour, kSlotKeyDefault);
    slots[k].minute = store.ReadInt(kSlotKeys[k].minute, kSlotKeyDefault);
    slots[k].action = store.ReadInt(kSlotKeys[k].action, kSlotKeyDefault);
  }
}

SwitchText FormatSwitch(TrayState state, TrayState flag) {
  SwitchText result = {};
  // State 0x0A with flag 0x08 gives "8"; even 255, the largest byte, fits the four chars with its
  // terminator.
  FormatText(result.text, sizeof result.text, "%d", {Arg(state & flag)});
  return result;
}
