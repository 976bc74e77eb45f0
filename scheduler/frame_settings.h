// The settings the frame runs on: what Morvalen.ini holds, the policy over
// it, and the two merged into the slots in force. The frame keeps the
// window's own work and asks this for the values.
#pragma once
#include "scheduler/core/policy.h"
#include "scheduler/core/schedule.h"
#include "scheduler/core/settings.h"

// What a new policy asks of the watch.
enum WatchChange { WATCH_UNCHANGED, WATCH_ON, WATCH_OFF };

class FrameSettings {
 public:
  FrameSettings();

  // Reads the file at path, which is kept for the run, under policy.
  void Load(const wchar_t* path, const PolicySet& policy);
  // Reads the twelve slot keys again, after the dialog wrote them.
  void ReloadSlots();
  // Takes the policy as read now, watching being the watch's running state:
  // the slots, from the file as it is now, and what the watch becomes when
  // its policy came, changed or went.
  WatchChange TakePolicy(const PolicySet& next, bool watching);
  // Asks again whether the file can be written, as the dialog opens; the
  // answer holds until the next question.
  bool AskWritable();
  // Writes one switch's text; false when the file refused it.
  bool WriteSwitch(const char* key, const char* text);

  const wchar_t* path() const { return path_; }
  const PolicySet& policy() const { return policy_; }
  const ScheduleSlot (&slots() const)[kSlotCount] { return slots_; }
  // The watch and the start-up dialog as the start found them.
  bool watchAtStart() const { return PolicyWatch(policy_, userWatch_); }
  bool dialogAtStart() const { return fileDialog_; }
  bool watchManaged() const { return IsManaged(policy_, POLICY_TIMER_WATCH); }
  bool exitAllowed() const { return ExitAllowed(policy_); }
  // Asked at start, without writing: when not, nothing is written and the
  // switches and the slots are the administrator's.
  bool writable() const { return writable_; }

 private:
  wchar_t path_[kSettingsPathSize];
  PolicySet policy_;
  // What the settings file held when last read.
  ScheduleSlot fileSlots_[kSlotCount];
  // The watch as the user had it before its policy took it over (the
  // file's at start), given back when the policy goes.
  bool userWatch_;
  bool fileDialog_;
  bool writable_;
  ScheduleSlot slots_[kSlotCount];
};
