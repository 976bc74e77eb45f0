// Arbitrary command lines through setup.exe's parser and arbitrary entries
// through the guards' part rule: the parser never reads past the line's end
// and hands back a folder that lies inside the line, right after "/D="; the
// parts of an entry end in ascending order, each at a separator or the
// entry's end, and only the program's own name in any case names it.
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

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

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

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

void CheckEntryParts(const uint8_t* data, size_t size) {
  // Two bytes a unit, as the installer holds an entry; the zero ends it.
  std::u16string entry;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    entry += unit;
  }
  size_t ends[install::kEntrySize];
  const size_t count = install::EntryPartEnds(entry.c_str(), ends);
  Require(count <= install::kEntrySize);
  for (size_t i = 0; i < count; ++i) {
    Require(ends[i] > 0 && ends[i] <= entry.size());
    Require(i == 0 || ends[i] > ends[i - 1]);
    Require(ends[i] == entry.size() || IsSeparator(entry[ends[i]]));
    Require(!IsSeparator(entry[ends[i] - 1]));
  }
  // The last part, compared apart from the rule: ASCII letters fold, no
  // other unit does.
  const size_t last = entry.find_last_of(u"\\/");
  const std::u16string name = last == std::u16string::npos ? entry : entry.substr(last + 1);
  const char kFile[] = "Morvalen.exe";
  bool same = name.size() == strlen(kFile);
  for (size_t i = 0; same && i < name.size(); ++i)
    same = LowerAscii(name[i]) == LowerAscii(static_cast<char16_t>(kFile[i]));
  Require(install::EntryNamesFile(entry.c_str(), kFile) == same);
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
