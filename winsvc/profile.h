// Profile (INI) files, one value per call.
#pragma once
#include <windows.h>

namespace winsvc {

class ProfileFile {
 public:
  explicit ProfileFile(const char* path) : path_(path) {}

  // The value as a signed 32-bit integer; the default when the file, section
  // or key is missing or the value is empty.
  int ReadInt(const char* section, const char* key, int defaultValue) const;

  // Zeroes the buffer, then reads the value cut to size - 1 bytes; empty
  // when missing.
  void ReadText(const char* section, const char* key, char* buffer, DWORD size) const;

  // Creates file, section or key where missing; false when nothing was written.
  bool WriteText(const char* section, const char* key, const char* text) const;

  // True when the path names a file, not a folder: a missing file reads as
  // an empty one, which would pass for a description with nothing in it.
  bool Exists() const;

  const char* path() const { return path_; }

 private:
  const char* path_;
};

}  // namespace winsvc
