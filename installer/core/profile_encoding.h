// What setup.ini is written in, and its text in UTF-16 where that is not
// code page 932. Windows' profile functions read a file that begins with a
// UTF-16 byte order mark, either way round, as UTF-16 and every other file
// as bytes of the system's code page (WritePrivateProfileString's
// documentation: a file created with Unicode characters is written in
// Unicode, any other in the ANSI code page). Editors now save UTF-8, with or without
// a mark, which read as bytes would turn each Japanese name into another
// name: UTF-8 is taken where the file says so by its mark, or where the whole
// file is well-formed UTF-8 holding at least one character of more than one
// byte, which Japanese text in code page 932 almost never is.
#pragma once
#include <stddef.h>

namespace install {

enum ProfileEncoding {
  PROFILE_CODE_PAGE_932,
  PROFILE_UTF16LE,
  PROFILE_UTF16BE,
  PROFILE_UTF8,
};

struct ProfileForm {
  ProfileEncoding encoding;
  size_t markSize;  // the byte order mark's bytes, which are no text
};

ProfileForm DetectProfileEncoding(const char* bytes, size_t size);

// The text after the mark in UTF-16, into out (room for size units at
// least); the units written. A last odd byte of a UTF-16 file is no
// character and is dropped; a byte of a UTF-8 file that begins no
// well-formed sequence is U+FFFD. Nothing is written for code page 932.
size_t DecodeProfileText(const char* bytes, size_t size, const ProfileForm& form, char16_t* out);

}  // namespace install
