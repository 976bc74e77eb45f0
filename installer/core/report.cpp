#include "installer/core/report.h"

#include <string.h>

#include "common/utf16.h"
#include "installer/core/texts.h"

namespace install {

namespace {

const char kLineBreak[] = "\r\n";
const char kColon[] = "：";
const char kCauseOpen[] = "（";
const char kCauseClose[] = "）";

}  // namespace

const char* FailureLabel(FailureKind kind) {
  switch (kind) {
    case FAILED_TARGET_EMPTY:
      return texts::kFailedTargetEmpty;
    case FAILED_TARGET_TOO_LONG:
      return texts::kFailedTargetTooLong;
    case FAILED_TARGET_NOT_CREATED:
      return texts::kFailedTargetNotCreated;
    case FAILED_TARGET_IS_LINK:
      return texts::kFailedTargetIsLink;
    case FAILED_FILE_NOT_MOVED:
      return texts::kFailedFileNotMoved;
    case FAILED_FILE_SAME:
      return texts::kFailedFileSame;
    case FAILED_FILE_IN_LINK:
      return texts::kFailedFileInLink;
    case FAILED_PROGRAM_RUNNING:
      return texts::kFailedProgramRunning;
    case FAILED_PATH_TOO_LONG:
      return texts::kFailedPathTooLong;
    case FAILED_ENTRY_TOO_LONG:
      return texts::kFailedEntryTooLong;
    case FAILED_ENTRY_UNSAFE:
      return texts::kFailedEntryUnsafe;
    case FAILED_TOO_MANY_ENTRIES:
      return texts::kFailedTooManyEntries;
    case FAILED_NO_SPECIAL_FOLDER:
      return texts::kFailedNoSpecialFolder;
    case FAILED_LINK_NOT_WRITTEN:
      return texts::kFailedLinkNotWritten;
    case FAILED_ENTRY_NO_FORM:
      return texts::kFailedEntryNoForm;
    case FAILED_NO_DESCRIPTION:
      return texts::kFailedNoDescription;
    case FAILED_TARGET_BLANK_PART:
      return texts::kFailedTargetBlankPart;
    case FAILED_LINK_NO_FILE:
      return texts::kFailedLinkNoFile;
    case FAILED_ENTRY_MISSING:
      return texts::kFailedEntryMissing;
    case FAILED_DESCRIPTION_UNREADABLE:
      return texts::kFailedDescriptionUnreadable;
    case FAILED_TARGET_DEVICE_PATH:
      return texts::kFailedTargetDevicePath;
    case FAILED_ENTRY_EMPTY:
      return texts::kFailedEntryEmpty;
    case FAILED_ENTRY_TOO_MANY_UNITS:
      return texts::kFailedEntryTooManyUnits;
    case FAILED_ENTRY_NOT_IN_ENCODING:
      return texts::kFailedEntryNotInEncoding;
  }
  return "";
}

FailureReport::FailureReport() : length_(0), roomUsed_(0), count_(0), cut_(false) {
  memset(text_, 0, sizeof text_);
  memset(room_, 0, sizeof room_);
  Append(texts::kFailedHeading);
  Append(kLineBreak);
}

void FailureReport::Add(FailureKind kind, const char* subject932, const char* cause) {
  AddLine(kind, subject932, u"", cause);
}

void FailureReport::Add(FailureKind kind, const char16_t* subject, const char* cause) {
  AddLine(kind, "", subject, cause);
}

void FailureReport::AddLine(FailureKind kind, const char* subject932, const char16_t* subject, const char* cause) {
  // Counted before the cut is looked at, so that count() includes failures that got no line.
  ++count_;
  if (cut_) return;
  const char* label = FailureLabel(kind);
  const size_t subjectUnits = Utf16Length(subject);
  const bool named = subject932[0] != '\0' || subjectUnits > 0;
  // A UTF-16 subject adds only its colon here, as its units take no bytes of text_.
  const size_t lineLength = strlen(kLineBreak) + strlen(label) + (named ? strlen(kColon) + strlen(subject932) : 0) +
                            (cause[0] ? strlen(kCauseOpen) + strlen(cause) + strlen(kCauseClose) : 0);
  // Room is kept for the closing line, so that a cut never goes unsaid; a
  // subject that could not be kept whole and marked would show wrong.
  const size_t reserve = strlen(kLineBreak) + strlen(texts::kFailedMore) + 1;
  // roomUsed_ never passes kSubjectRoom, so the unsigned subtraction cannot wrap.
  const bool subjectFits =
      subjectUnits == 0 || (subjectUnits <= kSubjectRoom - roomUsed_ && subjects_.count < Utf16Runs::kCapacity);
  if (length_ + lineLength + reserve > kTextSize || !subjectFits) {
    cut_ = true;
    Append(kLineBreak);
    Append(texts::kFailedMore);
    return;
  }
  Append(kLineBreak);
  Append(label);
  if (named) {
    Append(kColon);
    Append(subject932);
    if (subjectUnits > 0) {
      char16_t* kept = room_ + roomUsed_;
      memcpy(kept, subject, subjectUnits * sizeof subject[0]);
      roomUsed_ += subjectUnits;
      // At this point length_ is just past the colon, which is where the subject belongs; recorded
      // after the cause, the run would point behind it.
      subjects_.Add(length_, kept, subjectUnits);
    }
  }
  if (cause[0]) {
    Append(kCauseOpen);
    Append(cause);
    Append(kCauseClose);
  }
}

void FailureReport::Append(const char* bytes) {
  const size_t length = strlen(bytes);
  // An exact fit is refused too, because the terminating zero needs a byte of its own.
  if (length >= kTextSize - length_) return;
  memcpy(text_ + length_, bytes, length);
  length_ += length;
  text_[length_] = '\0';
}

}  // namespace install
