#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf16.h"
#include "installer/core/profile_encoding.h"
#include "installer/core/texts.h"

namespace {

struct EncodingRow {
  const char* name;
  std::string bytes;
  install::ProfileEncoding encoding;
  size_t markSize;
  std::u16string text;  // for the encodings other than code page 932
};

void PrintTo(const EncodingRow& row, std::ostream* os) { *os << row.name; }

// ツ in the three forms: 30C4; E3 83 84 in UTF-8; 83 63 in code page 932.
// clang-format off
const EncodingRow kRows[] = {
  {"utf16le_mark", std::string("\xFF\xFE[\0A\0]\0\xC4\x30", 10), install::PROFILE_UTF16LE, 2, u"[A]\u30C4"},
  {"utf16be_mark", std::string("\xFE\xFF\0[\0A\0]\x30\xC4", 10), install::PROFILE_UTF16BE, 2, u"[A]\u30C4"},
  {"utf16_odd_last_byte_dropped", std::string("\xFF\xFE" "a\0b", 5), install::PROFILE_UTF16LE, 2, u"a"},
  {"utf16_mark_alone", "\xFF\xFE", install::PROFILE_UTF16LE, 2, u""},
  {"utf16_pair_kept", std::string("\xFF\xFE\x42\xD8\xB7\xDF", 6), install::PROFILE_UTF16LE, 2, u"\U00020BB7"},
  {"utf16_zero_kept", std::string("\xFF\xFE" "a\0\0\0b\0", 8), install::PROFILE_UTF16LE, 2, std::u16string(u"a\0b", 3)},
  {"utf8_mark", "\xEF\xBB\xBF" "1=\xE3\x83\x84", install::PROFILE_UTF8, 3, u"1=\u30C4"},
  {"utf8_mark_ascii", "\xEF\xBB\xBF" "1=a", install::PROFILE_UTF8, 3, u"1=a"},
  {"utf8_mark_bad_byte_replaced", "\xEF\xBB\xBF" "a\x83" "b", install::PROFILE_UTF8, 3, u"a\uFFFDb"},
  {"utf8_mark_cut_sequence_replaced", "\xEF\xBB\xBF" "a\xE3\x83", install::PROFILE_UTF8, 3, u"a\uFFFD\uFFFD"},
  {"utf8_without_mark", "1=\xE3\x83\x84\r\n", install::PROFILE_UTF8, 0, u"1=\u30C4\r\n"},
  {"utf8_four_bytes", "1=\xF0\xA0\xAE\xB7", install::PROFILE_UTF8, 0, u"1=\U00020BB7"},
  {"utf8_two_bytes", "1=Ren\xC3\xA9" "e", install::PROFILE_UTF8, 0, u"1=Ren\u00E9e"},
  {"utf8_largest", "\xF4\x8F\xBF\xBF", install::PROFILE_UTF8, 0, u"\U0010FFFF"},
  // Without a mark, only well-formed UTF-8 with some character of more than
  // one byte is UTF-8.
  {"ascii_is_bytes", "[APP]\r\nName=a\r\n", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"empty_is_bytes", "", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"cp932_japanese_is_bytes", "1=\x83\x63\x81\x5B\x83\x8B.exe", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"cp932_katakana_is_bytes", "1=\xD2\xD3.txt", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"utf8_then_one_bad_byte_is_bytes", "\xE3\x83\x84\x83", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"utf8_cut_at_the_end_is_bytes", "\xE3\x83\x84\xE3\x83", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"overlong_is_bytes", "\xC0\xAF", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"overlong_three_is_bytes", "\xE0\x80\xAF", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"surrogate_is_bytes", "\xED\xA0\x80", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"past_largest_is_bytes", "\xF4\x90\x80\x80", install::PROFILE_CODE_PAGE_932, 0, u""},
  {"utf8_mark_cut_is_bytes", "\xEF\xBB", install::PROFILE_CODE_PAGE_932, 0, u""},
};
// clang-format on

class ProfileEncoding : public testing::TestWithParam<EncodingRow> {};

TEST_P(ProfileEncoding, IsReadAsItsMarkOrItsBytesSay) {
  const EncodingRow& row = GetParam();
  // A block of exactly the file's size, so that the sanitizer stops a read
  // past its end; a canary past the room the caller gives.
  const std::vector<char> file(row.bytes.begin(), row.bytes.end());
  const install::ProfileForm form = install::DetectProfileEncoding(file.data(), file.size());
  EXPECT_EQ(form.encoding, row.encoding);
  EXPECT_EQ(form.markSize, row.markSize);
  std::vector<char16_t> text(file.size() + 1, u'#');
  const size_t units = install::DecodeProfileText(file.data(), file.size(), form, text.data());
  EXPECT_EQ(std::u16string(text.data(), units), row.text);
  EXPECT_EQ(text[file.size()], u'#');
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileEncoding, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<EncodingRow>& info) { return info.param.name; });

// A UTF-16 file's text as the UTF-8 the reader walks: every character as
// itself, a pair as one four-byte sequence, a lone surrogate as 0xFF.
TEST(Utf16ProfileAsUtf8, WritesEachCharacterOrTheMarkOfOneThatIsNone) {
  // clang-format off
  const struct {
    const char* name;
    std::string file;
    std::string utf8;
  } rows[] = {
    {"le",                 std::string("\xFF\xFE" "1\0=\0\xC4\x30", 8),        "1=\xE3\x83\x84"},
    {"be",                 std::string("\xFE\xFF\0" "1\0=\x30\xC4", 8),        "1=\xE3\x83\x84"},
    {"two_bytes",          std::string("\xFF\xFE\xE9\0", 4),                   "\xC3\xA9"},
    {"pair",               std::string("\xFF\xFE\x42\xD8\xB7\xDF", 6),         "\xF0\xA0\xAE\xB7"},
    {"lone_lead",          std::string("\xFF\xFE\x42\xD8" "a\0", 6),           "\xFF" "a"},
    {"lone_lead_at_end",   std::string("\xFF\xFE" "a\0\x42\xD8", 6),           "a\xFF"},
    {"lone_trail",         std::string("\xFF\xFE\xB7\xDF\x42\xD8", 6),         "\xFF\xFF"},
    {"odd_byte_dropped",   std::string("\xFF\xFE" "a\0b", 5),                   "a"},
    {"zero_kept",          std::string("\xFF\xFE" "a\0\0\0", 6),               std::string("a\0", 2)},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const install::ProfileForm form = install::DetectProfileEncoding(row.file.data(), row.file.size());
    const size_t units = (row.file.size() - form.markSize) / 2;
    std::vector<char> out(3 * units + 1, '#');
    const size_t written = install::Utf16ProfileAsUtf8(row.file.data(), row.file.size(), form, out.data());
    EXPECT_EQ(std::string(out.data(), written), row.utf8);
    EXPECT_EQ(out[3 * units], '#');
  }
}

// A Unicode file's value in UTF-16 units: 31 and the zero fit an entry, 32
// do not; a pair counts two and is never cut; bytes that are no UTF-8 (the
// lone surrogate's mark among them) are not readable, never guessed.
TEST(DecodeProfileValue, CountsUnitsAndRefusesWhatIsNotUtf8) {
  const std::string han = "\xE8\xA1\xA8";       // 表, one unit
  const std::string pair = "\xF0\xA0\xAE\xB7";  // 𠮷, two units
  std::string units31, units32, pairTo31, pairTo32;
  for (int i = 0; i < 31; ++i) units31 += han;
  units32 = units31 + han;
  for (int i = 0; i < 29; ++i) pairTo31 += han;
  pairTo32 = pairTo31 + han + pair;
  pairTo31 += pair;
  // clang-format off
  const struct {
    const char* name;
    std::string value;
    install::ProfileResult result;
    size_t units;  // for PROFILE_FOUND
  } rows[] = {
    {"empty",                  "",                     install::PROFILE_FOUND,        0},
    {"ascii",                  "tool.exe",             install::PROFILE_FOUND,        8},
    {"31_units",               units31,                install::PROFILE_FOUND,        31},
    {"32_units",               units32,                install::PROFILE_TOO_LONG,     0},
    {"pair_ends_at_31",        pairTo31,               install::PROFILE_FOUND,        31},
    {"pair_ends_at_32",        pairTo32,               install::PROFILE_TOO_LONG,     0},
    {"stray_continuation",     "a\x83" "b",            install::PROFILE_NOT_READABLE, 0},
    {"lone_surrogate_mark",    "a\xFF",                install::PROFILE_NOT_READABLE, 0},
    {"encoded_surrogate",      "\xED\xA0\x80",         install::PROFILE_NOT_READABLE, 0},
    {"cut_sequence",           "\xE8\xA1",             install::PROFILE_NOT_READABLE, 0},
    {"too_long_and_unreadable", units32 + "\xFF",      install::PROFILE_NOT_READABLE, 0},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<char16_t> value(33, u'#');
    EXPECT_EQ(install::DecodeProfileValue(row.value.data(), row.value.size(), value.data(), 32), row.result);
    EXPECT_EQ(value[32], u'#');
    if (row.result == install::PROFILE_FOUND) {
      EXPECT_EQ(Utf16Length(value.data()), row.units);
    } else {
      EXPECT_EQ(value[0], u'\0');
    }
  }
}

// The UTF-8 text of a Unicode file is walked without lead bytes: under code
// page 932's rule the last byte of ツ (0x84) would take the line feed after
// it, and the next key would be lost.
TEST(ProfileReadingRule, WalksUtf8WithoutLeadBytes) {
  const std::string text = "[FILES]\n1=\xE3\x83\x84\n2=b\n";
  const install::ProfileReader utf8(text.data(), text.size(), install::ProfileReadingRule(install::PROFILE_UTF8));
  char value[32];
  EXPECT_EQ(utf8.ReadText("FILES", "1", value, sizeof value), install::PROFILE_FOUND);
  EXPECT_EQ(std::string(value), "\xE3\x83\x84");
  EXPECT_EQ(utf8.ReadText("FILES", "2", value, sizeof value), install::PROFILE_FOUND);
  EXPECT_EQ(std::string(value), "b");
  const install::ProfileReader cp932(text.data(), text.size(),
                                     install::ProfileReadingRule(install::PROFILE_CODE_PAGE_932));
  EXPECT_EQ(cp932.ReadText("FILES", "2", value, sizeof value), install::PROFILE_MISSING);
}

TEST(ProfileEncodingName, IsWindowsOwn) {
  EXPECT_STREQ(install::ProfileEncodingName(install::PROFILE_UTF8), "UTF-8");
  EXPECT_STREQ(install::ProfileEncodingName(install::PROFILE_UTF16LE), "UTF-16 LE");
  EXPECT_STREQ(install::ProfileEncodingName(install::PROFILE_UTF16BE), "UTF-16 BE");
  EXPECT_STREQ(install::ProfileEncodingName(install::PROFILE_CODE_PAGE_932), texts::kEncodingCodePage932);
}

}  // namespace
