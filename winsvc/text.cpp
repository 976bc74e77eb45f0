#include "winsvc/text.h"

#include <string.h>

namespace winsvc {

WideText::WideText(const char* text, UINT codePage) : text_(local_), complete_(false) {
  local_[0] = L'\0';
  if (text == nullptr) return;
  // MB_ERR_INVALID_CHARS first, so that an incomplete conversion is known;
  // the text is still shown, with the system's replacement for what failed.
  int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  complete_ = length > 0;
  DWORD flags = complete_ ? MB_ERR_INVALID_CHARS : 0;
  if (!complete_) length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return;
  if (length > static_cast<int>(sizeof local_ / sizeof local_[0])) text_ = new wchar_t[length];
  if (MultiByteToWideChar(codePage, flags, text, -1, text_, length) != length) {
    text_[0] = L'\0';
    complete_ = false;
  }
}

WideText::~WideText() {
  if (text_ != local_) delete[] text_;
}

bool ToBytes(const wchar_t* text, UINT codePage, char* buffer, int size) {
  return ConvertWide(text, codePage, buffer, size) == TEXT_CONVERTED;
}

Conversion ConvertWide(const wchar_t* text, UINT codePage, char* buffer, int size) {
  memset(buffer, 0, size);
  BOOL lossy = FALSE;
  // A best-fit stand-in (a look-alike backslash among them) would name
  // another path, so it counts as no form. UTF-8 has a form for every
  // character and refuses both flags; only the fit can fail there.
  bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, utf8 ? nullptr : &lossy);
  if (length <= 0 || lossy) return TEXT_NO_FORM;
  if (length > size) return TEXT_TOO_LONG;
  if (WideCharToMultiByte(codePage, flags, text, -1, buffer, size, nullptr, nullptr) == length) return TEXT_CONVERTED;
  memset(buffer, 0, size);
  return TEXT_NO_FORM;
}

Conversion ConvertText(const char* text, UINT from, UINT to, char* buffer, int size) {
  memset(buffer, 0, size);
  if (from == to) {
    const size_t length = strlen(text);
    if (length >= static_cast<size_t>(size)) return TEXT_TOO_LONG;
    memcpy(buffer, text, length);
    return TEXT_CONVERTED;
  }
  const WideText wide(text, from);
  if (!wide.complete()) return TEXT_NO_FORM;
  return ConvertWide(wide, to, buffer, size);
}

void ConvertForDisplay(const char* text, UINT from, UINT to, char* buffer, int size) {
  if (ConvertText(text, from, to, buffer, size) != TEXT_NO_FORM) return;
  const WideText wide(text, from);
  if (WideCharToMultiByte(to, 0, wide, -1, buffer, size, nullptr, nullptr) <= 0) memset(buffer, 0, size);
}

void ToReadableBytes(const wchar_t* text, UINT codePage, char* buffer, int size) {
  memset(buffer, 0, size);
  if (size <= 1) return;
  int length = lstrlenW(text);
  while (length > 0) {
    const int needed = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed > 0 && needed < size) {
      WideCharToMultiByte(codePage, 0, text, length, buffer, size - 1, nullptr, nullptr);
      return;
    }
    // One character less, never half of a surrogate pair.
    --length;
    if (length > 0 && IS_HIGH_SURROGATE(text[length - 1])) --length;
  }
}

}  // namespace winsvc
