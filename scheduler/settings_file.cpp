/*
 * Builds the settings path in the caller's buffer, by putting the program's own path there and
 * then swapping its last component for the settings name, and reads and writes values under one
 * fixed section.
 */
#include "scheduler/settings_file.h"

#include <string.h>

#include "common/utf16.h"
#include "winsvc/process.h"

int32_t SettingsFile::ReadInt(const char* key, int32_t defaultValue) {
  return file_.ReadInt(kSettingsSection, key, defaultValue);
}

bool SettingsFile::WriteText(const char* key, const char* text) { return file_.WriteText(kSettingsSection, key, text); }

SettingsPathResult FormSettingsPath(wchar_t (&path)[kSettingsPathSize]) {
  memset(path, 0, sizeof path);
  if (!winsvc::GetExecutablePath(path, kModulePathSize)) return SETTINGS_PATH_NO_PROGRAM_PATH;
  return PlaceSettingsBesideProgram(path);
}

SettingsPathResult PlaceSettingsBesideProgram(wchar_t (&path)[kSettingsPathSize]) {
  if (!winsvc::RemoveLastComponent(path)) {
    memset(path, 0, sizeof path);
    return SETTINGS_PATH_NO_FOLDER;
  }
  // The folder holds at most 259 units, and the buffer has room for those,
  // the separator, the name and the terminator.
  const size_t length = Utf16Length(AsUtf16(path));
  // With C:\Apps\a.exe cut to C:\Apps, length is 7: the separator goes to index 7, the name to 8.
  path[length] = L'\\';
  // The size includes the name's terminator, which ends the path whatever follows in the buffer.
  memcpy(path + length + 1, kSettingsFileName, sizeof kSettingsFileName);
  return SETTINGS_PATH_OK;
}

void ReloadSlots(const wchar_t* path, ScheduleSlot (&slots)[kSlotCount]) {
  SettingsFile file(path);
  ReadSlots(file, slots);
}
