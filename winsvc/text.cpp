#include "winsvc/text.h"

#include <string.h>

#include "common/utf16.h"

namespace winsvc {

namespace {

// UTF-8 has a form for every character and takes neither the no-best-fit
// flag nor the question whether the default character was used; what it
// cannot write is a lone surrogate, which it would silently make U+FFFD.
bool IsUtf8(UINT codePage) { return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8); }

// Bytes of text in the code page; 0 for none. *exact is cleared when some
// character has no exact form there: a best-fit stand-in (a look-alike
// backslash among them) or a replacement character would name another path.
int ByteLength(const wchar_t* text, int length, UINT codePage, bool* exact) {
  if (length == 0) return 0;
  BOOL lossy = FALSE;
  const bool utf8 = IsUtf8(codePage);
  // WC_ERR_INVALID_CHARS (0x80), which headers for Windows XP do not declare;
  // XP refuses the flag itself, and is asked again without it.
  const DWORD invalidCharsFail = 0x80;
  int bytes = WideCharToMultiByte(codePage, utf8 ? invalidCharsFail : WC_NO_BEST_FIT_CHARS, text, length, nullptr, 0,
                                  nullptr, utf8 ? nullptr : &lossy);
  if (bytes <= 0 && utf8 && GetLastError() == ERROR_INVALID_FLAGS)
    bytes = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (lossy || bytes <= 0) *exact = false;
  return bytes > 0 ? bytes : 0;
}

}  // namespace

WideText::WideText(const char* text, UINT codePage) : complete_(true) {
  text_.Get()[0] = L'\0';
  if (text == nullptr) return;
  const int length = Convert(text, -1, codePage, nullptr, 0);
  text_.Reserve(static_cast<size_t>(length));
  complete_ = true;
  if (Convert(text, -1, codePage, text_.Get(), length) != length) {
    text_.Get()[0] = L'\0';
    complete_ = false;
  }
}

WideText::WideText(const char* text, const Utf16Runs& runs) : complete_(true) {
  text_.Get()[0] = L'\0';
  if (text == nullptr) return;
  const size_t total = strlen(text);
  // The programs' bytes up to a run, the run as it is, and so on; then the
  // terminator. A run said to stand past the end, or before the one ahead
  // of it, stands where the text has got to.
  auto each = [&](auto convert, auto copy) {
    int length = 0;
    size_t at = 0;
    for (size_t i = 0; i < runs.count; ++i) {
      const size_t start = runs.runs[i].at < at ? at : runs.runs[i].at < total ? runs.runs[i].at : total;
      length += convert(text + at, static_cast<int>(start - at), length);
      length += copy(runs.runs[i].text, static_cast<int>(runs.runs[i].length), length);
      at = start;
    }
    length += convert(text + at, static_cast<int>(total - at), length);
    return length + 1;
  };
  const int length =
      each([&](const char* part, int bytes, int) { return Convert(part, bytes, kTextCodePage, nullptr, 0); },
           [](const char16_t*, int units, int) { return units; });
  text_.Reserve(static_cast<size_t>(length));
  complete_ = true;
  wchar_t* out = text_.Get();
  const auto convert = [&](const char* part, int bytes, int at) {
    return Convert(part, bytes, kTextCodePage, out + at, length - 1 - at);
  };
  const auto copy = [&](const char16_t* run, int units, int at) {
    if (units > length - 1 - at) units = length - 1 - at;
    if (units > 0) CopyMemory(out + at, AsWide(run), units * sizeof(wchar_t));
    return units;
  };
  const int written = each(convert, copy);
  out[written == length ? length - 1 : 0] = L'\0';
  if (written != length) complete_ = false;
}

int WideText::Convert(const char* text, int length, UINT codePage, wchar_t* out, int room) {
  if (length == 0) return 0;
  // No room would make the call count instead of write.
  if (out != nullptr && room <= 0) {
    complete_ = false;
    return 0;
  }
  // MB_ERR_INVALID_CHARS first, so that an incomplete conversion is known;
  // the text is still shown, with the system's replacement for what failed.
  int converted = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, length, out, out ? room : 0);
  if (converted <= 0) {
    complete_ = false;
    converted = MultiByteToWideChar(codePage, 0, text, length, out, out ? room : 0);
  }
  return converted > 0 ? converted : 0;
}

bool ToBytes(const wchar_t* text, UINT codePage, char* buffer, int size) {
  memset(buffer, 0, size);
  bool exact = true;
  const int needed = ByteLength(text, -1, codePage, &exact);
  if (!exact || needed <= 0 || needed > size) return false;
  if (WideCharToMultiByte(codePage, 0, text, -1, buffer, size, nullptr, nullptr) == needed) return true;
  memset(buffer, 0, size);
  return false;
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

size_t ToTextBytesMarked(const char16_t* text, size_t units, char* out) {
  size_t written = 0;
  for (size_t i = 0; i < units;) {
    // ASCII is the same in code page 932, and is nearly all of a setup.ini.
    if (text[i] < 0x80) {
      out[written++] = static_cast<char>(text[i++]);
      continue;
    }
    const int length = IS_HIGH_SURROGATE(text[i]) && i + 1 < units && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, AsWide(text + i), length, out + written,
                                          2, nullptr, &lossy);
    if (bytes <= 0 || lossy) {
      out[written] = kNoFormMark[0];
      out[written + 1] = kNoFormMark[1];
      written += 2;
    } else {
      written += static_cast<size_t>(bytes);
    }
    i += static_cast<size_t>(length);
  }
  return written;
}

SystemTextResult ToSystemBytes(const wchar_t* text, char* buffer, int size) {
  if (size <= 0) return SYSTEM_TEXT_CUT;
  memset(buffer, 0, size);
  // Whole characters while they fit; a surrogate pair is one character.
  bool exact = true;
  int taken = 0;
  int bytes = 0;
  bool cut = false;
  while (text[taken] != L'\0') {
    const int units = IS_HIGH_SURROGATE(text[taken]) && text[taken + 1] != L'\0' ? 2 : 1;
    const int more = ByteLength(text + taken, units, CP_ACP, &exact);
    if (bytes + more > size - 1) {
      cut = true;
      break;
    }
    bytes += more;
    taken += units;
  }
  // Converted as the A functions convert, best fit included.
  if (taken > 0) WideCharToMultiByte(CP_ACP, 0, text, taken, buffer, size - 1, nullptr, nullptr);
  if (!exact) return SYSTEM_TEXT_NOT_IN_CODE_PAGE;
  return cut ? SYSTEM_TEXT_CUT : SYSTEM_TEXT_WHOLE;
}

}  // namespace winsvc
