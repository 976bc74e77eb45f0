// Texts of other code pages for the host tests: written as UTF-8 in the
// tests, turned into a code page's bytes by the C library's converter, so
// that the product's rules are checked against tables it does not share.
#pragma once
#include <iconv.h>

#include <string>

#include "common/char_rule.h"

// The code pages the programs are checked under: Japanese, Simplified
// Chinese, Korean, Western European and UTF-8.
const int kCodePages[] = {932, 936, 949, 1252, 65001};

inline const char* ConverterName(int codePage) {
  switch (codePage) {
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 65001:
      return "UTF-8";
    default:
      return "CP1252";
  }
}

// The rule as the system reports it for the code page: Windows gives 936,
// 949 and 950 the lead bytes 0x81 to 0xFE.
inline CharRule RuleOf(int codePage) {
  const uint8_t kWideLeads[] = {0x81, 0xFE};
  switch (codePage) {
    case 932:
      return CharRule::CodePage932();
    case 936:
    case 949:
    case 950:
      return CharRule::DoubleByte(kWideLeads, sizeof kWideLeads);
    case 65001:
      return CharRule::Utf8();
    default:
      return CharRule::SingleByte();
  }
}

// The bytes of a UTF-8 text in the code page. A character the code page
// lacks fails the conversion and gives "<no form>", so that a mistyped case
// shows rather than passes.
inline std::string InCodePage(int codePage, const std::string& utf8) {
  iconv_t converter = iconv_open(ConverterName(codePage), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* put = &out[0];
  size_t outLeft = out.size();
  const size_t result = iconv(converter, &in, &inLeft, &put, &outLeft);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) return "<no form>";
  out.resize(out.size() - outLeft);
  return out;
}
