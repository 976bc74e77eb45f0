// What setup.ini is written in, and its text where that is not code page
// 932. Windows' profile functions read a file that begins with a
// UTF-16 byte order mark, either way round, as UTF-16 and every other file
// as bytes of the system's code page (WritePrivateProfileString's
// documentation: a file created with Unicode characters is written in
// Unicode, any other in the ANSI code page). Editors now save UTF-8, with or without
// a mark, which read as bytes would turn each Japanese name into another
// name: UTF-8 is taken where the file says so by its mark, or where the whole
// file is well-formed UTF-8 holding at least one character of more than one
// byte, which Japanese text in code page 932 almost never is.
//
// A Unicode file keeps its text as Unicode up to Windows: the reader walks it
// as UTF-8 bytes, in which no byte of a character of more than one byte is a
// line end, '=', ']', a quote or a blank, so that it needs no lead bytes; its
// values are then UTF-16. A code page 932 file is read as its bytes.
#pragma once
#include <stddef.h>

#include "common/char_rule.h"
#include "installer/core/profile_reader.h"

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

// As Windows names the encoding: "UTF-8", "UTF-16 LE", "UTF-16 BE" or
// "シフト JIS (コード ページ 932)", code page 932 bytes.
const char* ProfileEncodingName(ProfileEncoding encoding);

// How the reader walks the text the file gives it: code page 932's lead
// bytes, or none for the UTF-8 text of a Unicode file.
CharRule ProfileReadingRule(ProfileEncoding encoding);

// A UTF-16 file's text after its mark as UTF-8 bytes, into out (room for
// three bytes a unit). A lone surrogate, which is no character, stands as the
// byte 0xFF, which no UTF-8 text holds, so that a value holding one is
// refused as not readable in its encoding rather than guessed. The bytes
// written.
size_t Utf16ProfileAsUtf8(const char* bytes, size_t size, const ProfileForm& form, char* out);

// A value the reader found in a Unicode file's UTF-8 text, in UTF-16 with its
// zero into value[0..units). PROFILE_TOO_LONG when it and its zero do not fit
// in units units, PROFILE_NOT_READABLE when its bytes are no well-formed
// UTF-8; value is left empty unless found.
ProfileResult DecodeProfileValue(const char* bytes, size_t length, char16_t* value, size_t units);

}  // namespace install
