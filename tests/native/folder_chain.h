// The folders an install creates for a folder text, read back the way the
// run walks them, for the tests of the path rules.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/core/rules.h"

// For texts that are absolute already: nothing is asked of the system.
class NoAbsolute : public install::AbsolutePathMaker {
 public:
  bool MakeAbsolute(const char*, char (&)[install::kPathSize]) override { return false; }
};

// The folders a run creates for the folder text, in order. Every separator
// the chain marks must lie inside the target, past its root.
inline std::vector<std::string> Chain(const CharRule& rule, const std::string& text) {
  NoAbsolute none;
  install::TargetPath target;
  std::vector<std::string> folders;
  const install::TargetResult result = install::NormaliseTargetPath(rule, text.c_str(), none, target);
  EXPECT_EQ(result, install::TARGET_OK) << text;
  if (result != install::TARGET_OK) return folders;
  bool separator[install::kPathSize];
  install::MarkFolderChain(rule, target, separator);
  for (int32_t i = 0; i < static_cast<int32_t>(install::kPathSize); ++i) {
    if (!separator[i]) continue;
    EXPECT_GE(i, target.start);
    EXPECT_LT(i, target.length);
    char prefix[install::kPathSize];
    install::FormFolderPrefix(target, i, prefix);
    folders.push_back(prefix);
  }
  return folders;
}
