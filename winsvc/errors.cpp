#include "winsvc/errors.h"

#include <string.h>

#include "winsvc/text.h"

namespace winsvc {

bool DescribeError(DWORD code, char* text, int size) {
  memset(text, 0, size);
  wchar_t message[512];
  // The width mask puts the message on one line, its own line breaks made
  // blanks, so that it stays one line of a list.
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  const DWORD languages[] = {MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), 0};
  DWORD length = 0;
  for (DWORD language : languages) {
    length = FormatMessageW(flags, NULL, code, language, message, sizeof message / sizeof message[0], NULL);
    if (length > 0) break;
  }
  while (length > 0 && (message[length - 1] == L' ' || message[length - 1] == L'\r' || message[length - 1] == L'\n'))
    --length;
  if (length == 0) return false;
  message[length] = L'\0';
  // A message in a language beyond code page 932 (French accents, simplified
  // Chinese) still gives readable bytes rather than none.
  ToReadableBytes(message, kTextCodePage, text, size);
  return text[0] != '\0';
}

}  // namespace winsvc
