// The settings file's keys, their defaults and the texts written for them.
// The file itself is reached through SettingsStore, one key per call.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "scheduler/core/schedule.h"

const char kSettingsSection[] = "Morvalen";
// Joined to the program's folder as Windows names it, so UTF-16 like it.
const char16_t kSettingsFileName[] = u"Morvalen.ini";

struct SlotKeys {
  const char* enabled;
  const char* hour;
  const char* minute;
  const char* action;
};
extern const SlotKeys kSlotKeys[kSlotCount];
const int32_t kSlotKeyDefault = 0;

const char kTimerFlagKey[] = "TimerFlag";
const int32_t kTimerFlagDefault = 1;
const char kCheckFlagKey[] = "CheckFlag";
const int32_t kCheckFlagDefault = 0;

// Section "Morvalen" of the settings file.
class SettingsStore {
 public:
  // Signed decimal with the profile reading rule; the default when the key
  // is missing or empty.
  virtual int32_t ReadInt(const char* key, int32_t defaultValue) = 0;
  // Replaces the key's value, creating file, section or key; false on failure.
  virtual bool WriteText(const char* key, const char* text) = 0;

 protected:
  ~SettingsStore() {}
};

// The twelve slot keys in their fixed order, each with default 0, stored as
// read.
void ReadSlots(SettingsStore& store, ScheduleSlot (&slots)[kSlotCount]);

// The switch as stored: the decimal text of the state masked with its bit,
// so "8" or "4" when on and "0" when off.
struct SwitchText {
  char text[4];
};
SwitchText FormatSwitch(TrayState state, TrayState flag);

// The settings path is the executable's folder plus a separator and the
// file name, in UTF-16 units; the folder comes from a path of at most 259
// units, as Windows counts them without the long-path prefix.
const size_t kModulePathSize = 260;
const size_t kSettingsPathSize = kModulePathSize + sizeof kSettingsFileName / sizeof kSettingsFileName[0];

enum SettingsPathResult {
  SETTINGS_PATH_OK,
  SETTINGS_PATH_NO_PROGRAM_PATH,  // the executable's own path was not available
  SETTINGS_PATH_NO_FOLDER,        // no last component could be removed
};
