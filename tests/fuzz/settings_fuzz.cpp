// Arbitrary value texts for the twelve slot keys, one per line, through what
// the programs do with a settings file: the slot load, the settings dialog's
// view of each slot, the texts it writes back on "閉じる" and the load of
// those. The profile is the tests' own, whose rule the Windows tests hold to
// Windows' profile functions.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "scheduler/core/settings.h"
#include "scheduler/core/slot_logic.h"
#include "tests/support/memory_profile.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

bool Terminated(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

// A value whose decimal text fits the 3 bytes a field keeps.
bool FitsTheField(int32_t value) { return value >= -99 && value <= 999; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  MemoryProfile file;
  size_t start = 0;
  for (const SlotKeys& keys : kSlotKeys)
    for (const char* key : {keys.enabled, keys.hour, keys.minute, keys.action}) {
      if (start > input.size()) break;  // the keys after the input's last line are missing
      const size_t end = input.find('\n', start);
      const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
      file.Set(key, line.substr(0, line.find('\0')));
      start = end == std::string::npos ? input.size() + 1 : end + 1;
    }
  ScheduleSlot slots[kSlotCount];
  ReadSlots(file, slots);
  Require(file.reads.size() == 12);

  SlotTexts written[kSlotCount];
  SlotView views[kSlotCount];
  for (int k = 0; k < kSlotCount; ++k) {
    const SlotView& view = views[k] = ViewOfSlot(slots[k]);
    Require(view.check == (slots[k].enabled != 0 ? 1 : 0));
    Require(view.selection >= -1 && view.selection <= 2);
    Require(view.selection == -1 || view.selection == slots[k].action);
    // The dialog shows each value as read: its text reads back the same.
    Require(Terminated(view.hourText, sizeof view.hourText) && Terminated(view.minuteText, sizeof view.minuteText));
    Require(ReadProfileInt(view.hourText, 0) == slots[k].hour);
    Require(ReadProfileInt(view.minuteText, 0) == slots[k].minute);

    written[k] = TextsOfSlot({view.check, view.hourText, view.minuteText, view.selection}, CharRule::CodePage932());
    Require(strlen(written[k].hour) <= kFieldTextMaxBytes && strlen(written[k].minute) <= kFieldTextMaxBytes);
    Require(Terminated(written[k].action, sizeof written[k].action));
  }

  // Closed as it opened, the dialog keeps every slot whose values fit their
  // fields; the action it keeps is the one it showed.
  MemoryProfile saved;
  Require(WriteSlotTexts(saved, written) == nullptr);
  Require(saved.writes.size() == 12);
  ScheduleSlot reread[kSlotCount];
  ReadSlots(saved, reread);
  for (int k = 0; k < kSlotCount; ++k) {
    Require(reread[k].enabled == views[k].check);
    Require(reread[k].action == views[k].selection);
    if (FitsTheField(slots[k].hour)) Require(reread[k].hour == slots[k].hour);
    if (FitsTheField(slots[k].minute)) Require(reread[k].minute == slots[k].minute);
  }
  return 0;
}
