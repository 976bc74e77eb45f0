#include "common/file_rules.h"

#include <string.h>

namespace files {

namespace {

const char16_t kDigits[] = u"0123456789ABCDEF";

bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool IsZero(const uint8_t (&id)[16]) {
  for (uint8_t byte : id)
    if (byte != 0) return false;
  return true;
}

}  // namespace

void FormTemporaryName(uint32_t unique, char16_t (&name)[kTemporaryNameLength + 1]) {
  memcpy(name, kTemporaryPrefix, kTemporaryPrefixLength * sizeof *name);
  for (size_t i = kTemporaryNameLength; i > kTemporaryPrefixLength; --i, unique >>= 4)
    name[i - 1] = kDigits[unique & 0xF];
  name[kTemporaryNameLength] = u'\0';
}

bool IsTemporaryName(const char16_t* name) {
  for (size_t i = 0; i < kTemporaryNameLength; ++i) {
    const bool fits = i < kTemporaryPrefixLength ? name[i] == kTemporaryPrefix[i] : IsDigit(name[i]);
    if (!fits) return false;
  }
  return name[kTemporaryNameLength] == u'\0';
}

bool IsNameSurrogate(uint32_t tag) { return (tag & 0x20000000u) != 0; }

Sameness CompareIdentities(const FileIdentity& first, const FileIdentity& second) {
  // The two kinds number volumes differently: one volume may read as two.
  if (first.wide != second.wide) return FILES_UNKNOWN;
  if (first.volume != second.volume) return FILES_DIFFERENT;
  if (IsZero(first.id) || IsZero(second.id)) return FILES_UNKNOWN;
  return memcmp(first.id, second.id, sizeof first.id) == 0 ? FILES_SAME : FILES_DIFFERENT;
}

bool IsAtOrBelow(const char16_t* path, const char16_t* folder) {
  size_t i = 0;
  for (; folder[i] != u'\0'; ++i) {
    if (folder[i] == u'\\' && folder[i + 1] == u'\0') break;
    if (FoldAscii(path[i]) != FoldAscii(folder[i])) return false;
  }
  return path[i] == u'\0' || path[i] == u'\\';
}

}  // namespace files
