#include "scheduler/frame_settings.h"

#include <string.h>

#include "scheduler/settings_file.h"

FrameSettings::FrameSettings() : path_(), policy_(), userWatch_(false), fileDialog_(false), writable_(false) {
  memset(fileSlots_, 0, sizeof fileSlots_);
  memset(slots_, 0, sizeof slots_);
}

void FrameSettings::Load(const wchar_t* path, const PolicySet& policy) {
  memcpy(path_, path, sizeof path_);
  policy_ = policy;
  ReloadSlots();
  SettingsFile file(path_);
  userWatch_ = file.ReadInt(kTimerFlagKey, kTimerFlagDefault) != 0;
  fileDialog_ = file.ReadInt(kCheckFlagKey, kCheckFlagDefault) != 0;
  writable_ = file.CanWrite();
}

bool FrameSettings::AskWritable() {
  const SettingsFile file(path_);
  writable_ = file.CanWrite();
  return writable_;
}

void FrameSettings::ReloadSlots() {
  ::ReloadSlots(path_, fileSlots_);
  ApplyPolicy(policy_, fileSlots_, slots_);
}

WatchChange FrameSettings::TakePolicy(const PolicySet& next, bool watching) {
  if (memcmp(&next, &policy_, sizeof next) == 0) return WATCH_UNCHANGED;
  const bool watchWasManaged = watchManaged();
  policy_ = next;
  // Since the file was read, the package's repair, an upgrade or the user
  // may have written it: a value the policy gives back is the file's now.
  // Read here and at start only, never in a tick.
  ReloadSlots();
  // A left click switches the running state only, a menu choice saves it
  // too; either way the user's last choice is the state the policy found.
  if (!watchWasManaged) userWatch_ = watching;
  const bool watch = PolicyWatch(policy_, userWatch_);
  if (watch == watching) return WATCH_UNCHANGED;
  return watch ? WATCH_ON : WATCH_OFF;
}

bool FrameSettings::WriteSwitch(const char* key, const char* text) {
  SettingsFile file(path_);
  return file.WriteText(key, text);
}
