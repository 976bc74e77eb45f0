/*
 * Walks an entry unit by unit without asking the system anything: one function measures its
 * leading parts, the other compares its last part with a name, and both take either separator.
 */
#include "installer/core/guards.h"

#include <string.h>

namespace install {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

size_t EntryPartEnds(const char16_t* entry, size_t (&ends)[kEntrySize]) {
  memset(ends, 0, sizeof ends);
  size_t count = 0;
  size_t partStart = 0;
  for (size_t i = 0; count < kEntrySize; ++i) {
    const bool end = entry[i] == u'\0';
    if (end || IsSeparator(entry[i])) {
      // A repeated or trailing separator leaves i at partStart and writes nothing: "a\b.txt" gives
      // 1 and 7, "a\" only 1.
      if (i > partStart) ends[count++] = i;
      if (end) break;
      partStart = i + 1;
    }
  }
  return count;
}

bool EntryNamesFile(const char16_t* entry, const char* asciiFileName) {
  const char16_t* last = entry;
  for (const char16_t* p = entry; *p; ++p)
    if (IsSeparator(*p)) last = p + 1;
  size_t i = 0;
  for (; last[i] != u'\0' && asciiFileName[i] != '\0'; ++i) {
    // Whole units compared: one past ASCII matches no letter, whatever its
    // low byte.
    if (Lower(last[i]) != Lower(static_cast<unsigned char>(asciiFileName[i]))) return false;
  }
  // Both texts must end together, or "setup.exe.bak" would match "setup.exe".
  return last[i] == u'\0' && asciiFileName[i] == '\0';
}

}  // namespace install
