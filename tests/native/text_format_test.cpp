#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>

#include "common/text_format.h"

namespace {

TEST(FormatText, MatchesTheCLibraryOnTheProgramsFormats) {
  const int32_t numbers[] = {0, 7, -1, 59, 1440, INT32_MAX, INT32_MIN, -2147483647};
  for (int32_t n : numbers) {
    char ours[64], theirs[64];
    FormatText(ours, sizeof ours, "a%db%sc%d", {Arg(n), Arg("xyz"), Arg(n / 3)});
    snprintf(theirs, sizeof theirs, "a%db%sc%d", static_cast<int>(n), "xyz", static_cast<int>(n / 3));
    EXPECT_STREQ(ours, theirs);
  }
}

TEST(FormatText, CutsToFitAndStillCountsTheWholeText) {
  char out[6];
  EXPECT_EQ(FormatText(out, sizeof out, "%s - Error", {Arg("Morvalen")}), 16u);
  EXPECT_STREQ(out, "Morva");
  char one[1] = {'x'};
  EXPECT_EQ(FormatText(one, sizeof one, "%d", {Arg(12)}), 2u);
  EXPECT_EQ(one[0], '\0');
}

TEST(FormatText, LeavesDoubleByteTextAlone) {
  char out[64];
  FormatText(out, sizeof out, "あと%d分後に%sします", {Arg(5), Arg("")});
  EXPECT_STREQ(out, "あと5分後にします");
}

}  // namespace
