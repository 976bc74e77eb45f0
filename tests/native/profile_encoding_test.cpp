#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/core/profile_encoding.h"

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

}  // namespace
