// setup.ini read whole once and decoded by the installer's own reader, so
// that its texts reach the run as the file holds them whatever the system's
// code page. A code page 932 file is read as its bytes; a file in UTF-16 or
// UTF-8 as its UTF-8 text, whose values reach Windows in UTF-16 with every
// character they hold, including those code page 932 has no form for.
#pragma once
#include <windows.h>

#include "common/scoped_buffer.h"
#include "installer/core/profile_encoding.h"
#include "installer/core/profile_reader.h"
#include "installer/core/rules.h"
#include "winsvc/files.h"

class DescriptionFile {
 public:
  // A path that is empty or names nothing readable gives a description that
  // is not read, whose every value is missing.
  explicit DescriptionFile(const char16_t* path);
  DescriptionFile(const DescriptionFile&) = delete;
  DescriptionFile& operator=(const DescriptionFile&) = delete;

  // Read as empty, a missing description would still make the folder and
  // report success: the run asks first.
  bool IsRead() const { return file_.IsRead(); }
  // Why it was not read: the system's error code, 0 if none was given.
  DWORD error() const { return file_.error(); }
  // What the file is written in: code page 932 for one not read.
  install::ProfileEncoding encoding() const { return text_.encoding(); }
  bool IsUnicode() const { return encoding() != install::PROFILE_CODE_PAGE_932; }

  // The value as the reader finds it: code page 932 bytes of a code page 932
  // file, UTF-8 of a Unicode one.
  install::ProfileResult ReadText(const char* section, const char* key, char* value, size_t size) const {
    return reader_.ReadText(section, key, value, size);
  }
  int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const {
    return reader_.ReadInt(section, key, defaultValue);
  }
  // A value however long, as no value can be longer than the file: empty
  // when missing.
  install::ProfileResult ReadWhole(const char* section, const char* key,
                                   ScopedBuffer<char, install::kPathSize>& value) const;

  // An entry in UTF-16: up to 31 bytes of a code page 932 file, 31 units of
  // a Unicode one. PROFILE_NOT_READABLE for bytes that are no characters in
  // the file's encoding; the entry is left empty unless found.
  install::ProfileResult ReadEntry(const char* section, const char* key, char16_t (&entry)[install::kEntrySize]) const;
  // A value however long in UTF-16, empty when missing. PROFILE_NOT_READABLE
  // as for an entry, with what could not be read as U+FFFD, so that it can
  // still be shown.
  install::ProfileResult ReadWholeWide(const char* section, const char* key,
                                       ScopedBuffer<char16_t, install::kPathSize>& value) const;

 private:
  // The text the reader walks: a code page 932 or UTF-8 file's own bytes
  // after its mark, or a UTF-16 file's text as UTF-8.
  class Text {
   public:
    explicit Text(const winsvc::FileBytes& file);
    const char* bytes() const { return bytes_; }
    size_t size() const { return size_; }
    install::ProfileEncoding encoding() const { return encoding_; }

   private:
    ScopedBuffer<char, 1> converted_;
    const char* bytes_;
    size_t size_;
    install::ProfileEncoding encoding_;
  };

  const winsvc::FileBytes file_;
  const Text text_;
  const install::ProfileReader reader_;
};
