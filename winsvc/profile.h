// Profile (INI) files, one value per call. The file is named in UTF-16, so
// that it is found in a folder the system's code page cannot name. Sections,
// keys and values are bytes of the system's code page, as the A functions
// took them: the section and key names are ASCII, the values what the
// settings dialog read from its fields in that code page.
//
// The file's bytes stay those of the A functions on every code page: a W
// write into an existing file keeps its encoding and the rest of its bytes,
// and one into a new file writes the system code page's bytes with no
// byte-order mark, as the Windows tests check under Wine.
#pragma once
#include <windows.h>

namespace winsvc {

class ProfileFile {
 public:
  explicit ProfileFile(const wchar_t* path) : path_(path) {}

  // The value as a signed 32-bit integer; the default when the file, section
  // or key is missing or the value is empty.
  int ReadInt(const char* section, const char* key, int defaultValue) const;

  // Creates file, section or key where missing; false when nothing was written.
  bool WriteText(const char* section, const char* key, const char* text) const;

  // Whether a write could be made, decided without writing: the file
  // system is asked for write access to the file, or, for a missing file,
  // for the right to add a file to its folder, as a write would create it.
  // Only a refusal says no: any other failure is left to the write, which
  // reports it.
  bool CanWrite() const;

  const wchar_t* path() const { return path_; }

 private:
  const wchar_t* path_;
};

}  // namespace winsvc
