#include "common/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test macros spell their arguments in code page 932, which has no
// form for some of these characters: the texts are named outside them.
const char16_t kAccented[] = u"C:\\Renée";
const char16_t kBeyondThePlane[] = u"a\U0001F600b";

TEST(Utf16, CountsUnitsNotCharacters) {
  EXPECT_EQ(Utf16Length(u""), 0u);
  EXPECT_EQ(Utf16Length(kAccented), 8u);
  // A character past the first plane takes two units, as Windows counts it.
  EXPECT_EQ(Utf16Length(kBeyondThePlane), 4u);
}

TEST(Utf16, WholeUnitsNeverPartsASurrogatePair) {
  const std::u16string text = u"ab\U0001F600c";  // a b lead trail c
  // clang-format off
  const struct { size_t limit, expected; } cases[] = {
      {0, 0}, {2, 2},
      {3, 2},   // the lead alone would be cut off from its trail
      {4, 4}, {5, 5},
      {9, 5},   // never past the terminator
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(WholeUnits(text.c_str(), c.limit), c.expected) << c.limit;
  // A lone lead surrogate, with no trail to keep it company, is a unit of
  // its own.
  EXPECT_EQ(WholeUnits(u"a\xD83D"
                       u"b",
                       2),
            2u);
}

TEST(Utf16, CopiesRefuseWhatDoesNotFit) {
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_TRUE(CopyUtf16(u"日本語", out));
  EXPECT_EQ(std::u16string(out), u"日本語");
  EXPECT_FALSE(CopyUtf16(u"日本語x", out));
  EXPECT_EQ(out[0], u'\0');
}

}  // namespace
