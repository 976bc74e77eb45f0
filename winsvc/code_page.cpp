#include "winsvc/code_page.h"

namespace winsvc {

CharRule SystemCharRule() {
  const UINT codePage = GetACP();
  // The system reports UTF-8 with no lead bytes and four bytes at most; its
  // sequences have their own rule.
  if (codePage == CP_UTF8) return CharRule::Utf8();
  CPINFO info;
  if (GetCPInfo(codePage, &info) && info.MaxCharSize == 2) return CharRule::DoubleByte(info.LeadByte, MAX_LEADBYTES);
  return CharRule::SingleByte();
}

}  // namespace winsvc
