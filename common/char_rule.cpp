#include "common/char_rule.h"

#include <string.h>

namespace {

// The well-formed UTF-8 sequences: for each first byte, its length and the
// range its second byte must lie in; later bytes are 0x80 to 0xBF. The narrow
// second ranges keep out overlong forms, surrogates and values past U+10FFFF.
struct Utf8Form {
  size_t length;
  unsigned char secondLow, secondHigh;
};

Utf8Form Utf8FormOf(unsigned char first) {
  if (first >= 0xC2 && first <= 0xDF) return {2, 0x80, 0xBF};
  if (first == 0xE0) return {3, 0xA0, 0xBF};
  if (first == 0xED) return {3, 0x80, 0x9F};
  if (first >= 0xE1 && first <= 0xEF) return {3, 0x80, 0xBF};
  if (first == 0xF0) return {4, 0x90, 0xBF};
  if (first >= 0xF1 && first <= 0xF3) return {4, 0x80, 0xBF};
  if (first == 0xF4) return {4, 0x80, 0x8F};
  return {1, 0, 0};
}

// The length of the UTF-8 sequence that the byte at text begins, and how many
// of its bytes are there, in order, before anything else.
size_t Utf8Length(const char* text, size_t* present) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  const Utf8Form form = Utf8FormOf(bytes[0]);
  *present = 1;
  if (form.length == 1) return 1;
  if (bytes[1] < form.secondLow || bytes[1] > form.secondHigh) return form.length;
  for (*present = 2; *present < form.length; ++*present)
    if (bytes[*present] < 0x80 || bytes[*present] > 0xBF) break;
  return form.length;
}

}  // namespace

size_t WellFormedUtf8Length(const char* bytes, size_t size) {
  if (size == 0) return 0;
  const unsigned char* units = reinterpret_cast<const unsigned char*>(bytes);
  if (units[0] < 0x80) return 1;
  const Utf8Form form = Utf8FormOf(units[0]);
  if (form.length == 1 || form.length > size) return 0;
  if (units[1] < form.secondLow || units[1] > form.secondHigh) return 0;
  for (size_t i = 2; i < form.length; ++i)
    if (units[i] < 0x80 || units[i] > 0xBF) return 0;
  return form.length;
}

CharRule::CharRule(Kind kind) : kind_(kind) { memset(lead_, 0, sizeof lead_); }

CharRule CharRule::SingleByte() { return CharRule(SINGLE_BYTE); }

CharRule CharRule::Utf8() { return CharRule(UTF8); }

CharRule CharRule::DoubleByte(const uint8_t* leadRanges, size_t size) {
  CharRule rule(DOUBLE_BYTE);
  for (size_t i = 0; i + 1 < size; i += 2) {
    const unsigned first = leadRanges[i];
    const unsigned last = leadRanges[i + 1];
    if (first == 0 && last == 0) break;
    for (unsigned byte = first; byte <= last; ++byte) rule.lead_[byte / 8] |= static_cast<uint8_t>(1u << (byte % 8));
  }
  return rule;
}

CharRule CharRule::CodePage932() {
  // The single-byte katakana 0xA1 to 0xDF lie between the two ranges.
  const uint8_t kLeadRanges[] = {0x81, 0x9F, 0xE0, 0xFC};
  return DoubleByte(kLeadRanges, sizeof kLeadRanges);
}

bool CharRule::IsLeadByte(unsigned char byte) const {
  switch (kind_) {
    case DOUBLE_BYTE:
      return (lead_[byte / 8] >> (byte % 8)) & 1;
    case UTF8:
      return Utf8FormOf(byte).length > 1;
    case SINGLE_BYTE:
      break;
  }
  return false;
}

size_t CharRule::CharLength(const char* text) const {
  switch (kind_) {
    case DOUBLE_BYTE:
      return IsLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
    case UTF8: {
      size_t present;
      const size_t length = Utf8Length(text, &present);
      return present == length ? length : 1;
    }
    case SINGLE_BYTE:
      break;
  }
  return 1;
}

bool CharRule::IsCutShort(const char* text) const {
  switch (kind_) {
    case DOUBLE_BYTE:
      return IsLeadByte(static_cast<unsigned char>(text[0])) && text[1] == '\0';
    case UTF8: {
      size_t present;
      const size_t length = Utf8Length(text, &present);
      return present < length && text[present] == '\0';
    }
    case SINGLE_BYTE:
      break;
  }
  return false;
}

bool CharRule::operator==(const CharRule& other) const {
  return kind_ == other.kind_ && memcmp(lead_, other.lead_, sizeof lead_) == 0;
}
