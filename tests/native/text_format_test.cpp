#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>

#include <utility>
#include <vector>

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

TEST(FormatText, RecordsWhereSystemTextsLandAsFarAsTheyFit) {
  const struct {
    const char* name;
    size_t size;
    const char* expected;
    std::vector<std::pair<size_t, size_t>> runs;
  } cases[] = {
      {"whole", 64, "保存できません\nC:\\a\nD:\\bc", {{15, 4}, {20, 5}}},
      {"the second cut", 23, "保存できません\nC:\\a\nD:", {{15, 4}, {20, 2}}},
      {"the second left out", 20, "保存できません\nC:\\a", {{15, 4}}},
      {"nothing fits", 1, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char out[64];
    SystemTextRuns runs;
    FormatText(out, c.size, "保存できません\n%s\n%s%s", {SystemArg("C:\\a"), SystemArg("D:\\bc"), Arg("")}, &runs);
    EXPECT_STREQ(out, c.expected);
    std::vector<std::pair<size_t, size_t>> got;
    for (size_t i = 0; i < runs.count; ++i) got.emplace_back(runs.runs[i].start, runs.runs[i].length);
    EXPECT_EQ(got, c.runs);
  }
  // Texts in the format's code page are no runs.
  char out[16];
  SystemTextRuns runs;
  FormatText(out, sizeof out, "%s%s", {Arg("ab"), SystemArg("cd")}, &runs);
  ASSERT_EQ(runs.count, 1u);
  EXPECT_EQ(runs.runs[0].start, 2u);
}

TEST(SystemTextRuns, RefusesARunWhenFull) {
  SystemTextRuns runs;
  for (size_t i = 0; i < SystemTextRuns::kCapacity; ++i) EXPECT_TRUE(runs.Add(i, 1));
  EXPECT_FALSE(runs.Add(99, 1));
  EXPECT_EQ(runs.count, SystemTextRuns::kCapacity);
}

}  // namespace
