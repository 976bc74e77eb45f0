#include "installer/core/profile_reader.h"

#include <string.h>

#include "common/char_rule.h"

namespace install {

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

unsigned char FoldAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// True when the byte at p is the second byte of a character, begin being a
// character's start. The converter Windows reads the file through pairs a
// lead byte with whatever byte follows it. The run of lead bytes right before
// p begins a character, since the byte before the run is a single byte or a
// second one; so the run pairs off from its start, and p is a second byte
// when the run is odd. Looking back over that run alone keeps a long line
// from being walked again for every byte asked about.
bool IsSecondByte(const CharRule& rule, const char* begin, const char* p) {
  const char* lead = p;
  while (lead > begin && rule.IsLeadByte(static_cast<unsigned char>(lead[-1]))) --lead;
  return (p - lead) % 2 == 1;
}

// Drops blanks at both ends; a blank's byte that is the second of a
// character stays.
void Trim(const CharRule& rule, const char*& begin, const char*& end) {
  while (begin < end && IsBlank(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && IsBlank(static_cast<unsigned char>(end[-1])) && !IsSecondByte(rule, begin, end - 1)) --end;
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
  for (; a < aEnd; ++a, ++b) {
    if (rule.IsLeadByte(static_cast<unsigned char>(*a)) && a + 1 < aEnd) {
      if (a[0] != b[0] || a[1] != b[1]) return false;
      ++a;
      ++b;
    } else if (FoldAscii(static_cast<unsigned char>(*a)) != FoldAscii(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return true;
}

// The first character c, an ASCII one, in the span beginning a character, or
// null; a second byte of the same value is passed over.
const char* FindFirst(const CharRule& rule, const char* begin, const char* end, char c) {
  for (const char* p = begin; p < end; ++p) {
    p = static_cast<const char*>(memchr(p, c, static_cast<size_t>(end - p)));
    if (p == nullptr) return nullptr;
    if (!IsSecondByte(rule, begin, p)) return p;
  }
  return nullptr;
}

const char* FindLast(const CharRule& rule, const char* begin, const char* end, char c) {
  for (const char* p = end; p > begin;) {
    --p;
    if (*p == c && !IsSecondByte(rule, begin, p)) return p;
  }
  return nullptr;
}

// The next CR or LF that ends a line begun at line. Each is searched for on
// its own and remembered, so that one read looks at each byte of the file
// about once whatever the length of its lines.
class LineEnds {
 public:
  LineEnds(const CharRule& rule, const char* end) : rule_(rule), end_(end), cr_(nullptr), lf_(nullptr) {}
  const char* From(const char* line) {
    for (const char* p = line;;) {
      if (cr_ < p) cr_ = Next(p, '\r');
      if (lf_ < p) lf_ = Next(p, '\n');
      p = cr_ < lf_ ? cr_ : lf_;
      if (p == end_ || !IsSecondByte(rule_, line, p)) return p;
      ++p;
    }
  }

 private:
  const char* Next(const char* p, char c) const {
    const void* found = memchr(p, c, static_cast<size_t>(end_ - p));
    return found ? static_cast<const char*>(found) : end_;
  }

  const CharRule& rule_;
  const char* end_;
  const char* cr_;
  const char* lf_;
};

void Unquote(const CharRule& rule, const char*& begin, const char*& end) {
  if (end - begin < 2 || (*begin != '"' && *begin != '\'') || end[-1] != *begin) return;
  if (IsSecondByte(rule, begin, end - 1)) return;
  ++begin;
  --end;
}

int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

bool ProfileReader::FindValue(const char* section, const char* key, Span& value) const {
  const CharRule& rule = rule_;
  const char* sectionBegin = section;
  const char* sectionEnd = section + strlen(section);
  Trim(rule, sectionBegin, sectionEnd);
  const char* keyBegin = key;
  const char* keyEnd = key + strlen(key);
  Trim(rule, keyBegin, keyEnd);

  const char* const fileEnd = bytes_ + size_;
  LineEnds lineEnds(rule, fileEnd);
  bool inSection = sectionBegin == sectionEnd;
  for (const char* line = bytes_; line < fileEnd;) {
    const char* lineEnd = lineEnds.From(line);
    const char* next = lineEnd < fileEnd ? lineEnd + 1 : fileEnd;
    while (line < lineEnd && IsBlank(static_cast<unsigned char>(*line))) ++line;
    const char* close = line < lineEnd && *line == '[' ? FindLast(rule, line + 1, lineEnd, ']') : nullptr;
    if (close != nullptr) {
      // Only the first section of the name is read: a later one of the same
      // name adds nothing.
      if (inSection) return false;
      const char* nameBegin = line + 1;
      TrimName(rule, nameBegin, close);
      inSection = SameName(rule, nameBegin, close, sectionBegin, sectionEnd);
    } else if (inSection && line < lineEnd) {
      const char* equals = FindFirst(rule, line, lineEnd, '=');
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
