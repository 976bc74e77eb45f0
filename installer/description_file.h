// setup.ini read whole once and decoded by the installer's own reader, so
// that its code page 932 texts reach the run as the file holds them whatever
// the system's code page. A file in UTF-16 or UTF-8 is read as its text in
// code page 932: each character there has no form for stands as
// winsvc::kNoFormMark, so that an entry holding one is refused as bytes that
// are no characters, never guessed.
#pragma once
#include <windows.h>

#include "common/scoped_buffer.h"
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

  install::ProfileResult ReadText(const char* section, const char* key, char* value, size_t size) const {
    return reader_.ReadText(section, key, value, size);
  }
  int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const {
    return reader_.ReadInt(section, key, defaultValue);
  }
  // A value however long, as no value can be longer than the file: empty
  // when missing.
  void ReadWhole(const char* section, const char* key, ScopedBuffer<char, install::kPathSize>& value) const;

 private:
  // The file's text in code page 932: its own bytes, or its UTF-16 or UTF-8
  // text converted.
  class Text {
   public:
    explicit Text(const winsvc::FileBytes& file);
    const char* bytes() const { return bytes_; }
    size_t size() const { return size_; }

   private:
    ScopedBuffer<char, 1> converted_;
    const char* bytes_;
    size_t size_;
  };

  const winsvc::FileBytes file_;
  const Text text_;
  const install::ProfileReader reader_;
};
