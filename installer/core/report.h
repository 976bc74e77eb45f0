// What a run could not do, gathered for the box that ends it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/text_format.h"

namespace install {

enum FailureKind {
  FAILED_TARGET_EMPTY,
  FAILED_TARGET_TOO_LONG,
  FAILED_TARGET_NOT_CREATED,
  FAILED_TARGET_IS_LINK,
  FAILED_FILE_NOT_MOVED,
  FAILED_FILE_SAME,
  FAILED_FILE_IN_LINK,
  FAILED_PROGRAM_RUNNING,
  FAILED_PATH_TOO_LONG,
  FAILED_ENTRY_TOO_LONG,
  FAILED_ENTRY_UNSAFE,
  FAILED_TOO_MANY_ENTRIES,
  FAILED_NO_SPECIAL_FOLDER,
  FAILED_LINK_NOT_WRITTEN,
  FAILED_ENTRY_NO_FORM,
  FAILED_NO_DESCRIPTION,
  FAILED_TARGET_BLANK_PART,
  FAILED_LINK_NO_FILE,
  FAILED_ENTRY_MISSING,
  FAILED_DESCRIPTION_UNREADABLE,
  FAILED_TARGET_DEVICE_PATH,
  FAILED_ENTRY_EMPTY,
  FAILED_ENTRY_TOO_MANY_UNITS,
  FAILED_ENTRY_NOT_IN_ENCODING,
};

// The label that opens a failure's line.
const char* FailureLabel(FailureKind kind);

// The box's text, built as failures arrive: the heading, then one line per
// failure ("label：subject", or the label alone for an empty subject), with
// the cause in brackets after it when there is one ("label：subject（cause）").
// A line that no longer fits, in the text's bytes or in the room for UTF-16
// subjects, is left out whole, and a closing line says so. A subject is
// either code page 932 bytes (a setup.ini entry as it was read) or UTF-16 (a
// path as the run used it), which the report keeps in its own room and
// points at from subjects(); the rest, causes included, is code page 932.
class FailureReport {
 public:
  static constexpr size_t kTextSize = 2048;
  // Room for the UTF-16 subjects, in units.
  static constexpr size_t kSubjectRoom = 2048;
  // Room for a cause: the system's message for an error.
  static constexpr size_t kCauseSize = 256;

  FailureReport();
  // The runs point into the report itself: a copy's would point into the
  // original.
  FailureReport(const FailureReport&) = delete;
  FailureReport& operator=(const FailureReport&) = delete;

  void Add(FailureKind kind, const char* subject932, const char* cause = "");
  void Add(FailureKind kind, const char16_t* subject, const char* cause = "");
  int32_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Zero-terminated, within kTextSize bytes.
  const char* text() const { return text_; }
  // Where the UTF-16 subjects stand in text().
  const Utf16Runs& subjects() const { return subjects_; }

 private:
  void AddLine(FailureKind kind, const char* subject932, const char16_t* subject, const char* cause);
  void Append(const char* bytes);

  char text_[kTextSize];
  char16_t room_[kSubjectRoom];
  Utf16Runs subjects_;
  size_t length_;
  size_t roomUsed_;
  int32_t count_;
  bool cut_;
};

}  // namespace install
