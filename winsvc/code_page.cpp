#include "winsvc/code_page.h"

namespace winsvc {

UINT SystemCodePage() { return GetACP(); }

namespace {

// The code page's bytes for one character, or none where it has no such
// character: a best fit (a plain 1 for a superscript one) reads back as
// another character and does not count.
void FormOf(UINT codePage, wchar_t character, char (&form)[4]) {
  ZeroMemory(form, sizeof form);
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codePage, flags, &character, 1, form, sizeof form - 1, NULL, NULL);
  wchar_t back[2] = {};
  if (length <= 0 || MultiByteToWideChar(codePage, 0, form, length, back, 2) != 1 || back[0] != character)
    ZeroMemory(form, sizeof form);
}

CharRule BoundariesOf(UINT codePage) {
  // The system reports UTF-8 with no lead bytes and four bytes at most; its
  // sequences have their own rule.
  if (codePage == CP_UTF8) return CharRule::Utf8();
  CPINFO info;
  if (GetCPInfo(codePage, &info) && info.MaxCharSize == 2) return CharRule::DoubleByte(info.LeadByte, MAX_LEADBYTES);
  return CharRule::SingleByte();
}

}  // namespace

CharRule SystemCharRule() {
  const UINT codePage = SystemCodePage();
  char one[4], two[4], three[4];
  FormOf(codePage, 0x00B9, one);
  FormOf(codePage, 0x00B2, two);
  FormOf(codePage, 0x00B3, three);
  return BoundariesOf(codePage).WithSuperscriptDigits(one, two, three);
}

}  // namespace winsvc
