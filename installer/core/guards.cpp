#include "installer/core/guards.h"

#include <string.h>

namespace install {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

size_t EntryPartEnds(const CharRule& rule, const char* entry, size_t (&ends)[kEntrySize]) {
  memset(ends, 0, sizeof ends);
  size_t count = 0;
  size_t partStart = 0;
  size_t i = 0;
  while (count < kEntrySize) {
    const bool end = entry[i] == '\0';
    if (end || IsSeparator(entry[i])) {
      if (i > partStart) ends[count++] = i;
      if (end) break;
      partStart = i + 1;
      ++i;
    } else {
      i += rule.CharLength(entry + i);
    }
  }
  return count;
}

bool EntryNamesFile(const CharRule& rule, const char* entry, const char* fileName) {
  const char* last = entry;
  for (const char* p = entry; *p; p += rule.CharLength(p))
    if (IsSeparator(*p)) last = p + 1;
  if (strlen(last) != strlen(fileName)) return false;
  for (size_t i = 0; last[i]; ++i) {
    // A character of more than one byte never matches a name of ASCII letters.
    if (rule.IsLeadByte(static_cast<unsigned char>(last[i]))) return false;
    if (Lower(last[i]) != Lower(fileName[i])) return false;
  }
  return true;
}

}  // namespace install
