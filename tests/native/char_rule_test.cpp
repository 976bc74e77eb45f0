#include "common/char_rule.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/code_pages.h"

namespace {

// The character lengths of a text, walked from its start.
std::vector<size_t> Steps(const CharRule& rule, const std::string& text) {
  std::vector<size_t> steps;
  for (const char* p = text.c_str(); *p; p += rule.CharLength(p)) steps.push_back(rule.CharLength(p));
  return steps;
}

const uint8_t kWideLeads[] = {0x81, 0xFE};
const CharRule kCp932 = CharRule::CodePage932();
const CharRule kCp936 = CharRule::DoubleByte(kWideLeads, sizeof kWideLeads);
const CharRule kUtf8 = CharRule::Utf8();
const CharRule kSingleByte = CharRule::SingleByte();

TEST(CharRule, StepsOverWholeCharactersOnly) {
  const struct {
    const char* name;
    const CharRule& rule;
    std::string text;
    std::vector<size_t> steps;
  } cases[] = {
      {"932 ASCII", kCp932, "a\\b", {1, 1, 1}},
      {"932 ソ, second byte 0x5C", kCp932, "\x83\x5C\\", {2, 1}},
      {"932 濬, lead 0xE0", kCp932, "\xE0\x5C\\", {2, 1}},
      {"932 lead 0xFC", kCp932, "\xFC\x40", {2}},
      {"932 half-width katakana", kCp932, "\xB1\xDF", {1, 1}},
      {"932 0x80, 0xA0 and 0xFD stand alone", kCp932, "\x80\xA0\xFD\x40", {1, 1, 1, 1}},
      {"932 lead cut short", kCp932, "a\x83", {1, 1}},
      {"936 序, second byte 0xF2", kCp936, "\xD0\xF2\\", {2, 1}},
      {"936 lead 0xFE", kCp936, "\xFE\x5C", {2}},
      {"1252 e-acute before a separator", kSingleByte, "\xE9\\x", {1, 1, 1}},
      {"UTF-8 e-acute", kUtf8, "\xC3\xA9\\", {2, 1}},
      {"UTF-8 語", kUtf8, "\xE8\xAA\x9E\\", {3, 1}},
      {"UTF-8 four bytes", kUtf8, "\xF0\xA0\x80\x8B\\", {4, 1}},
      {"UTF-8 highest", kUtf8, "\xF4\x8F\xBF\xBF", {4}},
      // F1 to F3 begin four bytes with any continuation second: the planes
      // between U+40000 and U+FFFFF.
      {"UTF-8 lead F1", kUtf8, "\xF1\x80\x80\x80\\", {4, 1}},
      {"UTF-8 lead F3", kUtf8, "\xF3\xBF\xBF\xBF\\", {4, 1}},
      // 0xC0 is a first byte that begins nothing, never a continuation.
      {"UTF-8 0xC0 as a second byte", kUtf8, "\xC3\xC0\xE8\xC0\xAA", {1, 1, 1, 1, 1}},
      {"UTF-8 0xC0 as a third byte", kUtf8, "\xE8\xAA\xC0", {1, 1, 1}},
      {"UTF-8 0xC0 as a fourth byte", kUtf8, "\xF1\x80\x80\xC0", {1, 1, 1, 1}},
      {"UTF-8 overlong", kUtf8, "\xC0\xAF\xE0\x80\xAF", {1, 1, 1, 1, 1}},
      {"UTF-8 surrogate", kUtf8, "\xED\xA0\x80", {1, 1, 1}},
      {"UTF-8 past U+10FFFF", kUtf8, "\xF4\x90\x80\x80\xF5\x80", {1, 1, 1, 1, 1, 1}},
      {"UTF-8 lone continuation", kUtf8, "\x80\\", {1, 1}},
      {"UTF-8 interrupted by a separator", kUtf8, "\xE8\xAA\\", {1, 1, 1}},
      {"UTF-8 cut short", kUtf8, "a\xF0\xA0\x80", {1, 1, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(Steps(c.rule, c.text), c.steps) << c.name;
}

// How far a walk by whole characters gets, as a cut at a character boundary
// walks: up to the character the end cut short, if any.
size_t WholeLength(const CharRule& rule, const char* text) {
  const char* p = text;
  while (*p && !rule.IsCutShort(p)) p += rule.CharLength(p);
  return static_cast<size_t>(p - text);
}

TEST(CharRule, KnowsACharacterThatTheEndCutShort) {
  const struct {
    const char* name;
    const CharRule& rule;
    std::string text;
    size_t wholeLength;
    bool lastCutShort;
  } cases[] = {
      {"932 whole", kCp932, "C:\\\x83\x5C", 5, false},
      {"932 lead at the end", kCp932, "C:\\\x83", 3, true},
      {"932 lead 0xE0 at the end", kCp932, "C:\\\xE0", 3, true},
      {"932 katakana at the end", kCp932, "C:\\\xB1", 4, false},
      {"1252 never", kSingleByte, "C:\\\x83", 4, false},
      {"UTF-8 whole", kUtf8, "C:\\\xE8\xAA\x9E", 6, false},
      {"UTF-8 one byte of three", kUtf8, "C:\\\xE8", 3, true},
      {"UTF-8 two bytes of three", kUtf8, "C:\\\xE8\xAA", 3, true},
      {"UTF-8 three bytes of four", kUtf8, "C:\\\xF0\xA0\x80", 3, true},
      {"UTF-8 three bytes of four after F1", kUtf8, "C:\\\xF1\x80\x80", 3, true},
      {"UTF-8 three bytes of four after F3", kUtf8, "C:\\\xF3\xBF\xBF", 3, true},
      {"UTF-8 a 0xC0 ends the sequence, not the text", kUtf8, "C:\\\xF1\x80\xC0", 6, false},
      {"UTF-8 an invalid byte is no cut", kUtf8, "C:\\\xFF", 4, false},
      {"UTF-8 nor a lone continuation", kUtf8, "C:\\\x80", 4, false},
      {"empty", kUtf8, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WholeLength(c.rule, c.text.c_str()), c.wholeLength);
    const char* cut = c.text.c_str() + c.wholeLength;
    EXPECT_EQ(*cut != '\0' && c.rule.IsCutShort(cut), c.lastCutShort);
    EXPECT_FALSE(c.rule.IsCutShort(c.text.c_str() + c.text.size())) << "the terminator is whole";
  }
}

TEST(CharRule, LeadRangesAsTheSystemReportsThem) {
  // Pairs until a zero pair; whatever follows it is not read.
  const uint8_t reported[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0, 0x20, 0x30};
  EXPECT_EQ(CharRule::DoubleByte(reported, sizeof reported), CharRule::CodePage932());
  const uint8_t one[] = {0xA1};  // an odd byte is no pair
  EXPECT_EQ(CharRule::DoubleByte(one, sizeof one), CharRule::DoubleByte(nullptr, 0));
  const uint8_t last[] = {0xFF, 0xFF};
  EXPECT_TRUE(CharRule::DoubleByte(last, sizeof last).IsLeadByte(0xFF));
}

// True when the C library's converter finds the byte alone to be the start
// of an incomplete character.
bool ConverterSeesLeadByte(const char* name, unsigned char byte) {
  iconv_t converter = iconv_open("UTF-32LE", name);
  char in[1] = {static_cast<char>(byte)};
  char* from = in;
  size_t inLeft = 1;
  char out[16];
  char* to = out;
  size_t outLeft = sizeof out;
  const bool incomplete = iconv(converter, &from, &inLeft, &to, &outLeft) == static_cast<size_t>(-1) && errno == EINVAL;
  iconv_close(converter);
  return incomplete;
}

// The lead bytes of 932 and 936 against another table than ours; the C
// library's 949 and 950 know fewer lead bytes than Windows does.
TEST(CharRule, LeadBytesAgreeWithTheCLibrary) {
  for (int codePage : {932, 936}) {
    const CharRule rule = RuleOf(codePage);
    for (int byte = 0; byte < 256; ++byte)
      EXPECT_EQ(rule.IsLeadByte(static_cast<unsigned char>(byte)),
                ConverterSeesLeadByte(ConverterName(codePage), static_cast<unsigned char>(byte)))
          << codePage << " byte " << byte;
  }
}

}  // namespace
