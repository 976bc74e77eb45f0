// Arbitrary command lines through setup.exe's parser and arbitrary entries
// through the guards' part rule: the parser never reads past the line's end
// and hands back a folder that lies inside the line, right after "/D="; the
// parts of an entry end in ascending order, each at a real separator or the
// entry's end, never inside a double-byte character.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "installer/core/command_line.h"
#include "installer/core/guards.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void CheckCommandLine(const uint8_t* data, size_t size) {
  // Two bytes a character, as Windows keeps the line; the zero ends it.
  std::vector<wchar_t> line;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    line.push_back(c);
  }
  line.push_back(L'\0');
  const wchar_t* begin = line.data();
  const wchar_t* end = begin + line.size() - 1;
  const install::SetupCommand command = install::ParseSetupCommand(begin);
  if (command.folder == nullptr) {
    Require(command.folderLength == 0);
    return;
  }
  Require(command.mode == install::SETUP_SILENT);
  Require(command.folder >= begin + 3 && command.folder + command.folderLength <= end);
  const wchar_t* sw = command.folder - 3;
  Require(sw[0] == L'/' && (sw[1] == L'D' || sw[1] == L'd') && sw[2] == L'=');
}

// Code page 932's lead bytes, written out apart from the product's rule.
bool IsCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

void CheckEntryParts(const uint8_t* data, size_t size) {
  const std::string entry(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  // The character boundaries, walked apart from the rule.
  std::vector<bool> boundary(entry.size() + 1, false);
  for (size_t i = 0; i < entry.size();) {
    boundary[i] = true;
    i += IsCp932LeadByte(static_cast<unsigned char>(entry[i])) && i + 1 < entry.size() ? 2 : 1;
  }
  boundary[entry.size()] = true;
  size_t ends[install::kEntrySize];
  const size_t count = install::EntryPartEnds(CharRule::CodePage932(), entry.c_str(), ends);
  Require(count <= install::kEntrySize);
  for (size_t i = 0; i < count; ++i) {
    Require(ends[i] > 0 && ends[i] <= entry.size() && boundary[ends[i]]);
    Require(i == 0 || ends[i] > ends[i - 1]);
    Require(ends[i] == entry.size() || IsSeparator(entry[ends[i]]));
    Require(!IsSeparator(entry[ends[i] - 1]) || !boundary[ends[i] - 1]);
  }
  if (install::EntryNamesFile(CharRule::CodePage932(), entry.c_str(), "Morvalen.exe")) Require(entry.size() >= 12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    CheckCommandLine(data + 1, size - 1);
  else
    CheckEntryParts(data + 1, size - 1);
  return 0;
}
