// setup.ini read from its bytes, by the rules Windows' profile functions
// apply to a code page 932 file on a Japanese system, so that the package's
// texts reach the installer as the file holds them whatever the system's code
// page. Names and values are code page 932 bytes; the caller converts.
//
// The rules, as the profile functions read such a file:
// - a line ends at each CR and each LF; a double-byte character's second
//   byte is never a line end, nor '=', ']' or a quote, whatever its value;
// - a line whose first non-blank is '[' and that holds a ']' names a section,
//   up to its last ']'; text after it is ignored. Lines before the first
//   section form a section of empty name;
// - other lines are "key=value" at their first '='; a line without '=' is a
//   key without a value, which reads as missing;
// - blanks (space, tab, CR, LF, VT, FF and Ctrl-Z) around names and values
//   are dropped, in the file and in the names asked for; a zero byte ends a
//   name or a value; a value in matching double or single quotes loses them;
// - names match without regard to the case of ASCII letters; the first
//   section of a name is the only one read, and the first key in it wins;
// - ';' starts no comment of its own: such a line is a key whose name begins
//   with ';', which no caller asks for.
// Names differing in bytes never match, even where Windows reads two byte
// pairs as one character (the duplicated extension codes, or codes with no
// character): the installer asks only for ASCII names.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/char_rule.h"

namespace install {

enum ProfileResult {
  PROFILE_FOUND,
  PROFILE_MISSING,   // no such section or key, or a key without '='
  PROFILE_TOO_LONG,  // found, but the value and its zero do not fit
  // found, but not in the file's own encoding: bytes that are no characters
  // there, or a lone surrogate. The reader itself never says so: its callers
  // decode.
  PROFILE_NOT_READABLE,
};

// The integer read looks at no more than this many bytes of a value, as the
// profile functions take it through a buffer of 30 characters: a longer run
// of leading zeros hides the digits after it.
const size_t kProfileIntChars = 29;

class ProfileReader {
 public:
  // The bytes must outlive the reader; they need no terminating zero. The
  // rule says which bytes begin a character of two: code page 932's, or none
  // for UTF-8 text.
  ProfileReader(const char* bytes, size_t size, const CharRule& rule = CharRule::CodePage932())
      : bytes_(bytes), size_(size), rule_(rule) {}

  // The value and its zero into value[0..size). A value that does not fit
  // is refused, never cut: the buffer is then left empty, as when missing.
  // A found value may be empty.
  ProfileResult ReadText(const char* section, const char* key, char* value, size_t size) const;

  // The value as the profile functions' integer read takes it: blanks and
  // control characters skipped, one optional sign, a lower-case prefix 0x,
  // 0o or 0b for hexadecimal, octal or binary, then digits of that base up to
  // the first other character, wrapping at 32 bits; no digits read as 0. A
  // missing or empty value gives the default.
  int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;

 private:
  struct Span {
    const char* begin;
    const char* end;
  };
  bool FindValue(const char* section, const char* key, Span& value) const;

  const char* bytes_;
  size_t size_;
  CharRule rule_;
};

}  // namespace install
