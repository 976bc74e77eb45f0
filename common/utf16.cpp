#include "common/utf16.h"

#include <stdint.h>

#include "common/char_rule.h"

namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

size_t Utf16Length(const char16_t* text) {
  size_t length = 0;
  while (text[length] != u'\0') ++length;
  return length;
}

size_t WholeUnits(const char16_t* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != u'\0') ++length;
  // A lead surrogate is whole only with the trail after it.
  if (length > 0 && length == limit && IsLeadSurrogate(text[length - 1]) && IsTrailSurrogate(text[length])) --length;
  return length;
}

bool CopyUtf16(const char16_t* text, char16_t* out, size_t size) {
  if (size == 0) return false;
  out[0] = u'\0';
  const size_t length = Utf16Length(text);
  if (length >= size) return false;
  for (size_t i = 0; i <= length; ++i) out[i] = text[i];
  return true;
}

Utf8Decoded DecodeUtf8(const char* bytes, size_t size, char16_t* out) {
  Utf8Decoded decoded = {0, true, false};
  const unsigned char* units = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size;) {
    const size_t length = WellFormedUtf8Length(bytes + i, size - i);
    uint32_t value = 0xFFFD;
    if (length == 0) {
      decoded.wellFormed = false;
    } else if (length == 1) {
      value = units[i];
    } else {
      decoded.multiByte = true;
      // The first byte keeps 7 - length bits of the value, each later one 6.
      value = units[i] & (0x7Fu >> length);
      for (size_t k = 1; k < length; ++k) value = value << 6 | (units[i + k] & 0x3Fu);
    }
    i += length == 0 ? 1 : length;
    if (value >= 0x10000) {
      if (out) {
        out[decoded.units] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        out[decoded.units + 1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
      }
      decoded.units += 2;
    } else {
      if (out) out[decoded.units] = static_cast<char16_t>(value);
      ++decoded.units;
    }
  }
  return decoded;
}
