/*
 * Checks FormatText, which writes bytes into a buffer and hands wide texts back apart from them,
 * as runs that each carry the byte offset where they belong. Plain formatting is held to snprintf,
 * while cutting and run placement are held to fixed answers. PlacedRuns turns a Utf16Runs into
 * values with their own text, so that a whole set of runs compares at once.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>

#include <string>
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
  // The name and the suffix are 8 bytes each, so the count is 16 although only five bytes and the
  // terminator fit.
  char out[6];
  EXPECT_EQ(FormatText(out, sizeof out, "%s - Error", {Arg("Morvalen")}), 16u);
  EXPECT_STREQ(out, "Morva");
  // Starts as a letter, so that the check below proves the terminator is written even when no
  // character fits.
  char one[1] = {'x'};
  EXPECT_EQ(FormatText(one, sizeof one, "%d", {Arg(12)}), 2u);
  EXPECT_EQ(one[0], '\0');
}

TEST(FormatText, LeavesDoubleByteTextAlone) {
  char out[64];
  FormatText(out, sizeof out, "あと%d分後に%sします", {Arg(5), Arg("")});
  EXPECT_STREQ(out, "あと5分後にします");
}

struct Placed {
  size_t at;
  std::u16string text;
  bool operator==(const Placed& other) const { return at == other.at && text == other.text; }
};

std::vector<Placed> PlacedRuns(const Utf16Runs& runs) {
  std::vector<Placed> placed;
  for (size_t i = 0; i < runs.count; ++i)
    placed.push_back({runs.runs[i].at, std::u16string(runs.runs[i].text, runs.runs[i].length)});
  return placed;
}

TEST(FormatText, PlacesWideTextsBetweenTheBytesAsFarAsTheBytesBeforeThemFit) {
  // "保存できません\n" is 15 bytes of code page 932.
  const struct {
    const char* name;
    size_t size;
    const char* expected;
    std::vector<Placed> runs;
  } cases[] = {
      {"whole", 64, "保存できません\n\n!", {{15, u"C:\\Renée"}, {16, u"D:\\日本\U0001F600"}}},
      {"cut just at the second's place", 17, "保存できません\n\n", {{15, u"C:\\Renée"}, {16, u"D:\\日本\U0001F600"}}},
      {"the second's place cut off", 16, "保存できません\n", {{15, u"C:\\Renée"}}},
      {"the first's place cut off", 15, "保存できません", {}},
      {"nothing fits", 1, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char out[64];
    Utf16Runs runs;
    // A run is kept while its offset is at most size - 1. Room for 17 keeps 16 bytes, so the run
    // at 16 stays; room for 16 keeps 15 bytes, which drops that run and leaves the one at 15.
    FormatText(out, c.size, "保存できません\n%s\n%s%s!",
               {WideArg(u"C:\\Renée"), WideArg(u"D:\\日本\U0001F600"), Arg("")}, &runs);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(PlacedRuns(runs), c.runs);
  }
}

TEST(FormatText, KeepsWideTextsOutOfTheBytes) {
  char out[16];
  Utf16Runs runs;
  // The run points at the caller's text, not at a copy.
  const char16_t path[] = u"cd";
  EXPECT_EQ(FormatText(out, sizeof out, "%s%s%d", {Arg("ab"), WideArg(path), Arg(7)}, &runs), 3u);
  EXPECT_STREQ(out, "ab7");
  ASSERT_EQ(runs.count, 1u);
  EXPECT_EQ(runs.runs[0].at, 2u);
  EXPECT_EQ(runs.runs[0].text, path);
  EXPECT_EQ(runs.runs[0].length, 2u);
  // Without runs the path is simply not shown.
  EXPECT_EQ(FormatText(out, sizeof out, "%s%s", {Arg("ab"), WideArg(path)}), 2u);
  EXPECT_STREQ(out, "ab");
}

TEST(Utf16Runs, RefusesARunWhenFull) {
  Utf16Runs runs;
  for (size_t i = 0; i < Utf16Runs::kCapacity; ++i) EXPECT_TRUE(runs.Add(i, u"x", 1));
  // The refused run must change neither the count nor the last run that was accepted.
  EXPECT_FALSE(runs.Add(99, u"y", 1));
  EXPECT_EQ(runs.count, Utf16Runs::kCapacity);
  EXPECT_EQ(runs.runs[Utf16Runs::kCapacity - 1].at, Utf16Runs::kCapacity - 1);
}

}  // namespace
