// setup.ini read whole once and decoded by the installer's own reader, so
// that its code page 932 texts reach the run as the file holds them whatever
// the system's code page.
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
  const winsvc::FileBytes file_;
  const install::ProfileReader reader_;
};
