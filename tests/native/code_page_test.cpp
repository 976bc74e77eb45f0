// The rules that cut typed texts in bytes, under each code page the programs
// meet: the settings fields' 3-byte cut must follow the characters, whatever
// bytes they take. Every text is written here in UTF-8 and turned into the
// code page's bytes by the C library.
#include <gtest/gtest.h>

#include <string>

#include "scheduler/core/slot_logic.h"
#include "tests/native/code_pages.h"

namespace {

TEST(CodePages, TheTellingCharactersHaveTheBytesTheRowsNeed) {
  // clang-format off
  const struct {
    int codePage;
    const char* character;
    const char* bytes;
  } cases[] = {
      {932, u8"濬", "\xE0\x5C"},  // a lead byte of the upper range, a second byte 0x5C
      {932, u8"ソ", "\x83\x5C"},
      {936, u8"序", "\xD0\xF2"},  // a second byte that is a lead byte of 932
      {936, u8"誠", "\xD5\x5C"},  // a second byte 0x5C after a single byte of 932
      {949, u8"료", "\xB7\xE1"},
      {1252, u8"é", "\xE9"},        // a lead byte of 932 standing alone
      {65001, u8"語", "\xE8\xAA\x9E"},
      {65001, u8"𠀋", "\xF0\xA0\x80\x8B"},  // four bytes, the last a lead byte of 932
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(InCodePage(c.codePage, c.character), c.bytes) << c.codePage;
}

// What the settings dialog writes for a field: at most three bytes, never
// part of a character.
TEST(CodePages, TheThreeByteCutSplitsNoCharacter) {
  // clang-format off
  const struct {
    int codePage;
    std::string typed;
    std::string kept;
  } cases[] = {
      {932, u8"1濬", u8"1濬"},
      {932, u8"12濬", u8"12"},
      {932, u8"濬12", u8"濬1"},
      {936, u8"1程", u8"1程"},
      {936, u8"12程", u8"12"},
      {936, u8"1誠", u8"1誠"},
      {936, u8"1序2", u8"1序"},  // F2 would take the 2 as a lead byte of 932
      {949, u8"12자", u8"12"},
      {1252, u8"12é3", u8"12é"},
      {1252, u8"ééé1", u8"ééé"},
      {65001, u8"1é", u8"1é"},
      {65001, u8"12é", u8"12"},
      {65001, u8"語", u8"語"},
      {65001, u8"1語", u8"1"},
      {65001, u8"𠀋", u8""},
      {65001, u8"a𠀋", u8"a"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.typed);
    const std::string typed = InCodePage(c.codePage, c.typed);
    const SlotTexts texts = TextsOfSlot({1, typed.c_str(), typed.c_str(), 0}, RuleOf(c.codePage));
    EXPECT_EQ(std::string(texts.hour), InCodePage(c.codePage, c.kept));
    EXPECT_EQ(std::string(texts.minute), InCodePage(c.codePage, c.kept));
  }
}

}  // namespace
