#include "installer/core/report.h"

#include <string.h>

#include "installer/resources/resource.h"

namespace install {

namespace {

const char kLineBreak[] = "\r\n";
const char kColon[] = "：";
const char kCauseOpen[] = "（";
const char kCauseClose[] = "）";

}  // namespace

const char* FailureLabel(FailureKind kind) {
  switch (kind) {
    case FAILED_TARGET_EMPTY: return TEXT_FAILED_TARGET_EMPTY;
    case FAILED_TARGET_TOO_LONG: return TEXT_FAILED_TARGET_TOO_LONG;
    case FAILED_TARGET_NOT_IN_CODE_PAGE: return TEXT_FAILED_TARGET_NOT_IN_CODE_PAGE;
    case FAILED_TARGET_NOT_CREATED: return TEXT_FAILED_TARGET_NOT_CREATED;
    case FAILED_TARGET_IS_LINK: return TEXT_FAILED_TARGET_IS_LINK;
    case FAILED_FILE_NOT_MOVED: return TEXT_FAILED_FILE_NOT_MOVED;
    case FAILED_FILE_SAME: return TEXT_FAILED_FILE_SAME;
    case FAILED_FILE_IN_LINK: return TEXT_FAILED_FILE_IN_LINK;
    case FAILED_PROGRAM_RUNNING: return TEXT_FAILED_PROGRAM_RUNNING;
    case FAILED_PATH_TOO_LONG: return TEXT_FAILED_PATH_TOO_LONG;
    case FAILED_ENTRY_TOO_LONG: return TEXT_FAILED_ENTRY_TOO_LONG;
    case FAILED_ENTRY_UNSAFE: return TEXT_FAILED_ENTRY_UNSAFE;
    case FAILED_TOO_MANY_ENTRIES: return TEXT_FAILED_TOO_MANY_ENTRIES;
    case FAILED_NO_SPECIAL_FOLDER: return TEXT_FAILED_NO_SPECIAL_FOLDER;
    case FAILED_LINK_NOT_WRITTEN: return TEXT_FAILED_LINK_NOT_WRITTEN;
    case FAILED_ENTRY_NO_FORM: return TEXT_FAILED_ENTRY_NO_FORM;
  }
  return "";
}

FailureReport::FailureReport() : length_(0), count_(0), cut_(false) {
  memset(text_, 0, sizeof text_);
  Append(TEXT_FAILED_HEADING);
  Append(kLineBreak);
}

void FailureReport::Add(FailureKind kind, const char* subject, const char* cause) {
  ++count_;
  if (cut_) return;
  const char* label = FailureLabel(kind);
  const size_t lineLength = strlen(kLineBreak) + strlen(label) + (subject[0] ? strlen(kColon) + strlen(subject) : 0) +
                            (cause[0] ? strlen(kCauseOpen) + strlen(cause) + strlen(kCauseClose) : 0);
  // Room is kept for the closing line, so that a cut never goes unsaid; a
  // subject that could not be marked would show as the wrong characters.
  const size_t reserve = strlen(kLineBreak) + strlen(TEXT_FAILED_MORE) + 1;
  if (length_ + lineLength + reserve > kTextSize || (subject[0] && paths_.count == SystemTextRuns::kCapacity)) {
    cut_ = true;
    Append(kLineBreak);
    Append(TEXT_FAILED_MORE);
    return;
  }
  Append(kLineBreak);
  Append(label);
  if (subject[0]) {
    Append(kColon);
    paths_.Add(length_, strlen(subject));
    Append(subject);
  }
  if (cause[0]) {
    Append(kCauseOpen);
    Append(cause);
    Append(kCauseClose);
  }
}

void FailureReport::Append(const char* bytes) {
  const size_t length = strlen(bytes);
  if (length >= kTextSize - length_) return;
  memcpy(text_ + length_, bytes, length);
  length_ += length;
  text_[length_] = '\0';
}

}  // namespace install
