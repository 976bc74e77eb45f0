#include "installer/core/profile_reader.h"

#include <string.h>

#include "common/char_rule.h"

namespace install {

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

unsigned char FoldAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Walks a span by characters: a lead byte takes the byte after it, whatever
// that is, as the converter Windows reads the file through pairs it.
class CharWalk {
 public:
  CharWalk(const CharRule& rule, const char* end) : rule_(rule), end_(end) {}
  const char* Next(const char* p) const {
    return rule_.IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end_ ? p + 2 : p + 1;
  }

 private:
  const CharRule& rule_;
  const char* end_;
};

// Drops blanks at both ends. The end is found walking forwards, since a
// blank's byte may be the second of a character, which stays.
void Trim(const CharRule& rule, const char*& begin, const char*& end) {
  while (begin < end && IsBlank(static_cast<unsigned char>(*begin))) ++begin;
  const CharWalk walk(rule, end);
  const char* last = begin;
  for (const char* p = begin; p < end;) {
    const char* next = walk.Next(p);
    if (!IsBlank(static_cast<unsigned char>(*p))) last = next;
    p = next;
  }
  end = last;
}

// A zero ends a name or a value, as the profile functions keep them as
// zero-ended texts.
void CutAtZero(const char* begin, const char*& end) {
  const void* zero = memchr(begin, '\0', static_cast<size_t>(end - begin));
  if (zero) end = static_cast<const char*>(zero);
}

void TrimName(const CharRule& rule, const char*& begin, const char*& end) {
  Trim(rule, begin, end);
  CutAtZero(begin, end);
}

// Byte for byte, except that ASCII letters match in either case; the bytes of
// a double-byte character are never folded, since its second byte may be a
// letter's.
bool SameName(const CharRule& rule, const char* a, const char* aEnd, const char* b, const char* bEnd) {
  if (aEnd - a != bEnd - b) return false;
  const CharWalk walk(rule, aEnd);
  while (a < aEnd) {
    const char* next = walk.Next(a);
    if (next - a > 1) {
      if (memcmp(a, b, static_cast<size_t>(next - a)) != 0) return false;
    } else if (FoldAscii(static_cast<unsigned char>(*a)) != FoldAscii(static_cast<unsigned char>(*b))) {
      return false;
    }
    b += next - a;
    a = next;
  }
  return true;
}

// The first character c, an ASCII one, in the span, or null; with last, the
// last. Only a character's first byte is compared, so that a second byte of
// the same value is passed over.
const char* FindChar(const CharRule& rule, const char* begin, const char* end, char c, bool last) {
  const CharWalk walk(rule, end);
  const char* found = nullptr;
  for (const char* p = begin; p < end; p = walk.Next(p)) {
    if (*p != c) continue;
    found = p;
    if (!last) break;
  }
  return found;
}

void Unquote(const CharRule& rule, const char*& begin, const char*& end) {
  if (end - begin < 2 || (*begin != '"' && *begin != '\'')) return;
  const char* close = FindChar(rule, begin + 1, end, *begin, true);
  if (close != nullptr && close + 1 == end) {
    ++begin;
    --end;
  }
}

int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

bool ProfileReader::FindValue(const char* section, const char* key, Span& value) const {
  const CharRule rule = CharRule::CodePage932();
  const char* sectionBegin = section;
  const char* sectionEnd = section + strlen(section);
  Trim(rule, sectionBegin, sectionEnd);
  const char* keyBegin = key;
  const char* keyEnd = key + strlen(key);
  Trim(rule, keyBegin, keyEnd);

  const char* const fileEnd = bytes_ + size_;
  const CharWalk walk(rule, fileEnd);
  bool inSection = sectionBegin == sectionEnd;
  for (const char* line = bytes_; line < fileEnd;) {
    const char* lineEnd = line;
    while (lineEnd < fileEnd && *lineEnd != '\r' && *lineEnd != '\n') lineEnd = walk.Next(lineEnd);
    const char* next = lineEnd < fileEnd ? lineEnd + 1 : fileEnd;
    Trim(rule, line, lineEnd);
    const char* close = line < lineEnd && *line == '[' ? FindChar(rule, line + 1, lineEnd, ']', true) : nullptr;
    if (close != nullptr) {
      // Only the first section of the name is read: a later one of the same
      // name adds nothing.
      if (inSection) return false;
      const char* nameBegin = line + 1;
      TrimName(rule, nameBegin, close);
      inSection = SameName(rule, nameBegin, close, sectionBegin, sectionEnd);
    } else if (inSection && line < lineEnd) {
      const char* equals = FindChar(rule, line, lineEnd, '=', false);
      const char* nameEnd = equals != nullptr ? equals : lineEnd;
      const char* nameBegin = line;
      TrimName(rule, nameBegin, nameEnd);
      if (SameName(rule, nameBegin, nameEnd, keyBegin, keyEnd)) {
        // The first key of the name wins, even one without a value.
        if (equals == nullptr) return false;
        value.begin = equals + 1;
        value.end = lineEnd;
        TrimName(rule, value.begin, value.end);
        Unquote(rule, value.begin, value.end);
        return true;
      }
    }
    line = next;
  }
  return false;
}

ProfileResult ProfileReader::ReadText(const char* section, const char* key, char* value, size_t size) const {
  if (size > 0) value[0] = '\0';
  Span found;
  if (!FindValue(section, key, found)) return PROFILE_MISSING;
  const size_t length = static_cast<size_t>(found.end - found.begin);
  if (length >= size) return PROFILE_TOO_LONG;
  memcpy(value, found.begin, length);
  value[length] = '\0';
  return PROFILE_FOUND;
}

int32_t ProfileReader::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
  Span found;
  if (!FindValue(section, key, found) || found.begin == found.end) return defaultValue;
  const char* p = found.begin;
  const char* end = found.end - p > static_cast<ptrdiff_t>(kProfileIntChars) ? p + kProfileIntChars : found.end;
  while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  uint32_t base = 10;
  if (end - p >= 2 && p[0] == '0') {
    base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : p[1] == 'b' ? 2 : 10;
    if (base != 10) p += 2;
  }
  uint32_t number = 0;
  for (; p < end; ++p) {
    const uint32_t digit = static_cast<uint32_t>(DigitValue(static_cast<unsigned char>(*p)));
    if (digit >= base) break;
    number = number * base + digit;
  }
  return static_cast<int32_t>(negative ? 0u - number : number);
}

}  // namespace install
