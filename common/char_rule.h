// How the bytes of a text form its characters in one code page. A text in
// bytes that is cut or walked by characters (the product name in the
// caption, a text typed into a field of fixed bytes) takes this as a value:
// a cut must never fall inside a character.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The length of the well-formed UTF-8 sequence at bytes, within size bytes:
// 1 to 4, or 0 where none begins there (a stray continuation byte, a form
// too long, a surrogate, a value past U+10FFFF, or one the end cuts short).
size_t WellFormedUtf8Length(const char* bytes, size_t size);

class CharRule {
 public:
  // Every byte a character: the code pages of Western, Central European,
  // Cyrillic, Greek and the other single-byte Windows.
  static CharRule SingleByte();
  // UTF-8 (code page 65001): a character is one well-formed sequence of one
  // to four bytes; any byte that begins none stands alone.
  static CharRule Utf8();
  // A double-byte code page (932, 936, 949, 950): a lead byte and the byte
  // after it, whatever that is, form one character. The lead bytes come as
  // inclusive first-last pairs, as the system reports them, ending at a zero
  // pair or after size bytes.
  static CharRule DoubleByte(const uint8_t* leadRanges, size_t size);
  // Code page 932, the code page of the programs' own texts and setup.ini.
  static CharRule CodePage932();

  // True when the byte begins a character of more than one byte.
  bool IsLeadByte(unsigned char byte) const;
  // The bytes of the character at text, 1 to 4. A character that the end of
  // the text cuts short counts as its first byte alone, so that no walk ever
  // steps past the terminator; the terminator itself counts 1.
  size_t CharLength(const char* text) const;
  // True when the character at text would take more bytes than there are
  // before the terminator: a character some earlier cut split, which has
  // nothing to show and would take the next byte appended as its own.
  bool IsCutShort(const char* text) const;

  bool operator==(const CharRule& other) const;
  bool operator!=(const CharRule& other) const { return !(*this == other); }

 private:
  enum Kind : uint8_t { SINGLE_BYTE, DOUBLE_BYTE, UTF8 };
  explicit CharRule(Kind kind);

  Kind kind_;
  uint8_t lead_[32];  // one bit per byte value, for DOUBLE_BYTE
};
