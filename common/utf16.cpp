#include "common/utf16.h"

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
