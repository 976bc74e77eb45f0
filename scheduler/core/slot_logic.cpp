#include "scheduler/core/slot_logic.h"

#include <string.h>

#include "common/text_format.h"
#include "scheduler/core/texts.h"

namespace {

void CopyCut(const CharRule& rule, char* out, const char* text) {
  const size_t length = CutLength(rule, text, kFieldTextMaxBytes);
  memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

SlotView ViewOfSlot(const ScheduleSlot& slot) {
  SlotView view = {};
  view.check = slot.enabled != 0 ? 1 : 0;
  FormatText(view.hourText, sizeof view.hourText, "%d", {Arg(slot.hour)});
  FormatText(view.minuteText, sizeof view.minuteText, "%d", {Arg(slot.minute)});
  view.selection = slot.action >= END_RESTART && slot.action <= END_POWER_OFF ? slot.action : -1;
  view.dependentsEnabled = DependentsEnabled(view.check);
  return view;
}

size_t CutLength(const CharRule& rule, const char* text, size_t maxBytes) {
  size_t kept = 0;
  while (text[kept] != '\0') {
    const size_t width = rule.CharLength(text + kept);
    if (kept + width > maxBytes) break;
    kept += width;
  }
  return kept;
}

SlotTexts TextsOfSlot(const SlotControls& controls, const CharRule& rule) {
  SlotTexts texts = {};
  texts.enabled[0] = controls.check != 0 ? '1' : '0';
  CopyCut(rule, texts.hour, controls.hourText);
  CopyCut(rule, texts.minute, controls.minuteText);
  FormatText(texts.action, sizeof texts.action, "%d", {Arg(controls.selection >= 0 ? controls.selection : -1)});
  return texts;
}

const char* WriteSlotTexts(SettingsStore& store, const SlotTexts (&texts)[kSlotCount]) {
  for (int k = 0; k < kSlotCount; ++k) {
    const struct {
      const char* key;
      const char* text;
    } writes[] = {{kSlotKeys[k].enabled, texts[k].enabled},
                  {kSlotKeys[k].hour, texts[k].hour},
                  {kSlotKeys[k].minute, texts[k].minute},
                  {kSlotKeys[k].action, texts[k].action}};
    for (const auto& write : writes)
      if (!store.WriteText(write.key, write.text)) return write.key;
  }
  return nullptr;
}

bool SlotsLocked(const PolicySet& policy, bool fileWritable) { return ScheduleManaged(policy) || !fileWritable; }

const char* SlotsNotice(const PolicySet& policy, bool fileWritable) {
  if (ScheduleManaged(policy)) return texts::kScheduleManaged;
  return fileWritable ? nullptr : texts::kScheduleReadOnly;
}

SlotLocks EditableControls(const PolicySet& policy, bool fileWritable, int checkState) {
  if (SlotsLocked(policy, fileWritable)) return {false, false};
  return {true, DependentsEnabled(checkState)};
}
