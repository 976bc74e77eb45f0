// The folders an install creates for a folder text, read back the way the
// run walks them, for the tests of the path rules; and how those tests spell
// and show UTF-16 texts.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/core/rules.h"

using Text = std::u16string;

inline Text Repeat(char16_t unit, size_t count) { return Text(count, unit); }

// A UTF-16 text for a failure's message: ASCII as it is, every other unit as
// \uXXXX, so that a case shows whatever the terminal's code page.
inline std::string Shown(const Text& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      shown += static_cast<char>(unit);
      continue;
    }
    shown += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) shown += kDigits[(unit >> shift) & 15];
  }
  return shown;
}

// For texts that are absolute already: nothing is asked of the system.
class NoAbsolute : public install::AbsolutePathMaker {
 public:
  bool MakeAbsolute(const char16_t*, char16_t (&)[install::kPathSize]) override { return false; }
};

// The folders a run creates for the folder text, in order. Every separator
// the chain marks must lie inside the target, past its root.
inline std::vector<Text> Chain(const Text& text) {
  NoAbsolute none;
  install::TargetPath target;
  std::vector<Text> folders;
  const install::TargetResult result = install::NormaliseTargetPath(text.c_str(), none, target);
  EXPECT_EQ(result, install::TARGET_OK) << Shown(text);
  if (result != install::TARGET_OK) return folders;
  bool separator[install::kPathSize];
  install::MarkFolderChain(target, separator);
  for (int32_t i = 0; i < static_cast<int32_t>(install::kPathSize); ++i) {
    if (!separator[i]) continue;
    EXPECT_GE(i, target.start);
    EXPECT_LT(i, target.length);
    char16_t prefix[install::kPathSize];
    install::FormFolderPrefix(target, i, prefix);
    folders.push_back(prefix);
  }
  return folders;
}
