// The settings file beside the executable, over the Windows profile functions.
// Its path is UTF-16 as Windows gives it, so that a folder the system's code
// page cannot name still finds its file.
#pragma once
#include "scheduler/core/settings.h"
#include "winsvc/profile.h"

class SettingsFile : public SettingsStore {
 public:
  explicit SettingsFile(const wchar_t* path) : file_(path) {}
  int32_t ReadInt(const char* key, int32_t defaultValue) override;
  bool WriteText(const char* key, const char* text) override;
  // Asked of the file system without writing; see winsvc::ProfileFile.
  bool CanWrite() const { return file_.CanWrite(); }

 private:
  winsvc::ProfileFile file_;
};

// The executable's folder followed by "\Morvalen.ini", formed afresh; the
// separator is appended even after a root folder's own. On failure the
// buffer is left empty.
SettingsPathResult FormSettingsPath(wchar_t (&path)[kSettingsPathSize]);
// Its second half: turns the executable's path held in the buffer, at most
// 259 units, into the settings path beside it.
SettingsPathResult PlaceSettingsBesideProgram(wchar_t (&path)[kSettingsPathSize]);

// Reads the twelve slot keys of the file at path.
void ReloadSlots(const wchar_t* path, ScheduleSlot (&slots)[kSlotCount]);
