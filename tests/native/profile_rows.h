// The cases of setup.ini's reading, shared by the host test of the reader
// and the Windows test that reads each row's file with the profile functions
// themselves. Files, names and values are code page 932 bytes.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <ostream>
#include <string>

#include "installer/core/profile_reader.h"

// A literal's bytes, zeros inside it included.
struct FileBytes {
  const char* bytes;
  size_t size;
  std::string text() const { return std::string(bytes, size); }
};
template <size_t N>
constexpr FileBytes Bytes(const char (&literal)[N]) {
  return {literal, N - 1};
}

struct ProfileTextRow {
  const char* name;
  FileBytes file;
  const char* section;
  const char* key;
  size_t size;  // of the value's buffer, its zero included
  install::ProfileResult result;
  const char* value;  // for PROFILE_FOUND
  // Set where Wine's profile functions answer otherwise than Windows':
  // what Wine does. The reader follows Windows.
  const char* wineReads;
};

const size_t kRowValueSize = 64;

// clang-format off
const ProfileTextRow kProfileTextRows[] = {
  {"plain", Bytes("[APP]\r\nName=Morvalen\r\nDefaultPath=C:\\Morvalen\r\n"), "APP", "DefaultPath", kRowValueSize, install::PROFILE_FOUND, "C:\\Morvalen", nullptr},
  {"names_in_any_case", Bytes("[APP]\r\nName=abc\r\n"), "app", "NAME", kRowValueSize, install::PROFILE_FOUND, "abc", nullptr},
  {"key_missing", Bytes("[APP]\r\nName=abc\r\n"), "APP", "Other", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"section_missing", Bytes("[APP]\r\nName=abc\r\n"), "FILES", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"key_in_another_section", Bytes("[APP]\r\n[FILES]\r\n1=a.exe\r\n"), "APP", "1", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"empty_file", Bytes(""), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"empty_value_is_found", Bytes("[APP]\r\nName=\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "", nullptr},
  {"blank_value_is_empty", Bytes("[APP]\r\n  \r\nName = \t\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "", nullptr},
  // The letters fold up to 'z' and no further: '{' is no 'z' + 1 to '['.
  {"last_letter_folds", Bytes("[APP]\r\nz=1\r\n"), "APP", "Z", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"brace_after_z_is_no_letter", Bytes("[APP]\r\n{=1\r\n"), "APP", "[", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"blanks_around_dropped", Bytes("  [ APP ] \r\n\tName\t=  a b \t\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a b", nullptr},
  {"blanks_around_asked_names_dropped", Bytes("[APP]\r\nName=1\r\n"), " APP\t", " Name ", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"control_blanks_dropped", Bytes("[APP]\r\n\x0bName\x0c=\x1a" "1\x1a\r\n\x1a"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"other_controls_kept", Bytes("[APP]\r\nName=\x1c" "v\x01\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\x1cv\x01", nullptr},
  {"blank_inside_names", Bytes("[A P]\r\nN ame=1\r\n"), "A P", "N ame", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"double_quotes_dropped", Bytes("[APP]\r\nName=\"quoted\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "quoted", nullptr},
  {"single_quotes_dropped", Bytes("[APP]\r\nName='q'\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "q", nullptr},
  {"blanks_inside_quotes_kept", Bytes("[APP]\r\nName= \" sp \" \r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, " sp ", nullptr},
  {"only_the_outer_quotes", Bytes("[APP]\r\nName=\"a\"b\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a\"b", nullptr},
  {"quote_unmatched", Bytes("[APP]\r\nName=\"quoted\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\"quoted", nullptr},
  {"quotes_of_two_kinds", Bytes("[APP]\r\nName=\"a'\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\"a'", nullptr},
  {"lone_quote", Bytes("[APP]\r\nName=\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\"", nullptr},
  {"empty_quotes", Bytes("[APP]\r\nName=\"\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "", nullptr},
  {"quotes_not_around_names", Bytes("[APP]\r\n\"Name\"=1\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"equals_inside_value", Bytes("[APP]\r\nName=a=b\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a=b", nullptr},
  {"first_key_wins", Bytes("[APP]\r\nName=1\r\nname=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"first_section_wins", Bytes("[APP]\r\nName=1\r\n[app]\r\nName=2\r\nOnly=3\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"later_section_of_same_name_unread", Bytes("[APP]\r\nName=1\r\n[FILES]\r\n[app]\r\nOnly=3\r\n"), "APP", "Only", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"empty_first_section_hides_the_next", Bytes("[APP]\r\n[APP]\r\nName=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"line_without_equals_reads_missing", Bytes("[APP]\r\nName\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"line_without_equals_hides_later_key", Bytes("[APP]\r\nName\t\r\nName=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"semicolon_line_is_not_the_key", Bytes("[APP]\r\n;Name=1\r\n  ; Name=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"key_after_semicolon_line", Bytes("[APP]\r\n;Name=1\r\nName=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "2", nullptr},
  {"semicolon_line_is_a_key", Bytes("[APP]\r\n;Name=1\r\n"), "APP", ";Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"semicolon_inside_value", Bytes("[APP]\r\nName=a;b\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a;b", nullptr},
  {"lf_line_ends", Bytes("[APP]\nName=lf\nX=2\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "lf", nullptr},
  {"cr_line_ends", Bytes("[APP]\rName=cr\rX=2"), "APP", "X", kRowValueSize, install::PROFILE_FOUND, "2", nullptr},
  {"lf_cr_line_ends", Bytes("[APP]\n\rName=lfcr\n\r"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "lfcr", nullptr},
  {"no_last_line_end", Bytes("\r\n\r\n[APP]\r\n\r\nName=1"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"text_after_bracket_ignored", Bytes("[APP]x\r\nName=1\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"section_up_to_last_bracket", Bytes("[AP]P]\r\nName=1\r\n"), "AP]P", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"section_not_to_first_bracket", Bytes("[AP]P]\r\nName=1\r\n"), "AP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"unclosed_bracket_is_a_key", Bytes("[APP]\r\n[T=1\r\n"), "APP", "[T", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"unclosed_bracket_opens_nothing", Bytes("[APP]\r\n[T\r\nName=1\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"keys_before_any_section", Bytes("Name=0\r\n[APP]\r\nName=1\r\n"), "", "Name", kRowValueSize, install::PROFILE_FOUND, "0", nullptr},
  {"zero_ends_value", Bytes("[APP]\r\nName=a\0b\r\nX=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a", nullptr},
  {"line_after_zero_read", Bytes("[APP]\r\nName=a\0b\r\nX=2\r\n"), "APP", "X", kRowValueSize, install::PROFILE_FOUND, "2", nullptr},
  {"zero_ends_key", Bytes("[APP]\r\n Name\0X =1\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"blanks_dropped_before_the_zero_cut", Bytes("[APP]\r\nName=x \0 \r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "x ", nullptr},
  {"quotes_dropped_after_the_zero_cut", Bytes("[APP]\r\nName=\"a\0\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\"a", nullptr},
  {"zero_before_bracket", Bytes("\0[APP]\r\nName=1\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"utf8_byte_order_mark_is_text", Bytes("\xEF\xBB\xBF[APP]\r\nName=1\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr,
   "skips the mark and reads the file as UTF-8: finds 1"},

  // Code page 932: a second byte is never a separator, a blank or a quote.
  {"japanese_names_and_value", Bytes("[\x95\x5c\x8e\xa6]\r\n\x8f\xea\x8f\x8a=C:\\\x95\x5c\\\r\n"), "\x95\x5c\x8e\xa6", "\x8f\xea\x8f\x8a", kRowValueSize, install::PROFILE_FOUND, "C:\\\x95\x5c\\", nullptr},
  {"backslash_second_byte_at_value_end", Bytes("[APP]\r\nDefaultPath=C:\\\x97\x5c\r\n"), "APP", "DefaultPath", kRowValueSize, install::PROFILE_FOUND, "C:\\\x97\x5c", nullptr},
  {"bracket_second_byte_inside_section", Bytes("[\x83\x5d]\r\nName=1\r\n"), "\x83\x5d", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"bracket_second_byte_does_not_close", Bytes("[A\x83]\r\nName=1\r\n"), "", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"bracket_second_byte_not_the_last_bracket", Bytes("[\x83\x5dx\x83\x5d]\r\nName=1\r\n"), "\x83\x5dx\x83\x5d", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"open_bracket_second_byte_opens_nothing", Bytes("[APP]\r\nName=1\r\n\x83[T]\r\nX=2\r\n"), "APP", "X", kRowValueSize, install::PROFILE_FOUND, "2", nullptr},
  {"open_bracket_second_byte_section_missing", Bytes("[APP]\r\n\x83[T]\r\nX=2\r\n"), "T", "X", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"letter_second_byte_not_folded", Bytes("[APP]\r\n\x83\x61=1\r\n"), "APP", "\x83\x41", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"single_byte_katakana", Bytes("[\xb1\xcc\xdf]\r\nName=\xb1\r\n"), "\xb1\xcc\xdf", "Name", kRowValueSize, install::PROFILE_FOUND, "\xb1", nullptr},
  {"ideographic_space_is_no_blank", Bytes("[APP]\r\nName=\x81\x40v\x81\x40\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\x81\x40v\x81\x40", nullptr},
  {"full_width_quotes_kept", Bytes("[APP]\r\nName=\x81\x67" "a\x81\x68\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\x81\x67" "a\x81\x68", nullptr},
  {"quoted_japanese", Bytes("[APP]\r\nName=\"\x95\x5c\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\x95\x5c", nullptr},
  // 亜 is 0x88 0x9F: its second byte could be a lead byte, so what follows it
  // begins a character.
  {"lead_range_second_byte_before_equals_blank_and_quote", Bytes("[APP]\r\n\x88\x9f\x88\x9f=\"\x88\x9f\" \r\n"), "APP", "\x88\x9f\x88\x9f", kRowValueSize, install::PROFILE_FOUND, "\x88\x9f", nullptr},
  {"lead_range_second_byte_before_bracket", Bytes("[\x88\x9f]\r\nName=1\r\n"), "\x88\x9f", "Name", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"lead_range_second_byte_before_line_end", Bytes("[APP]\nName=\x88\x9f\nX=2\n"), "APP", "X", kRowValueSize, install::PROFILE_FOUND, "2", nullptr},
  // Not code page 932 as written, but the converter Windows reads the file
  // through pairs a lead byte with whatever byte follows it.
  {"lead_byte_takes_the_equals", Bytes("[APP]\r\nK\x81==1\r\n"), "APP", "K\x81=", kRowValueSize, install::PROFILE_FOUND, "1", nullptr},
  {"lead_byte_takes_the_closing_quote", Bytes("[APP]\r\nName=\"\x81\"\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "\"\x81\"", nullptr},
  {"lead_byte_takes_the_trailing_blank", Bytes("[APP]\r\nName=a\x81 \r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a\x81 ", nullptr},
  {"lead_byte_takes_the_closing_bracket", Bytes("[S\x81]\r\nName=1\r\n"), "S", "Name", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"lead_byte_takes_the_line_end", Bytes("[APP]\r\nName=a\x81\nX=2\r\n"), "APP", "Name", kRowValueSize, install::PROFILE_FOUND, "a\x81\nX=2", nullptr},
  {"line_joined_by_a_lead_byte", Bytes("[APP]\r\nName=a\x81\nX=2\r\n"), "APP", "X", kRowValueSize, install::PROFILE_MISSING, nullptr, nullptr},
  {"lead_byte_before_crlf_ends_the_line", Bytes("[APP]\r\nName=a\x81\r\nX=2\r\n"), "APP", "X", kRowValueSize, install::PROFILE_FOUND, "2", nullptr},

  // Lengths: a value the buffer cannot hold whole is refused, never cut.
  {"entry_of_31_bytes_fits", Bytes("[FILES]\r\n1=abcdefghijklmnopqrstuvwxyz12345\r\n"), "FILES", "1", 32, install::PROFILE_FOUND, "abcdefghijklmnopqrstuvwxyz12345", nullptr},
  {"entry_of_32_bytes_too_long", Bytes("[FILES]\r\n1=abcdefghijklmnopqrstuvwxyz123456\r\n"), "FILES", "1", 32, install::PROFILE_TOO_LONG, nullptr, nullptr},
  {"entry_of_16_double_bytes_too_long", Bytes("[FILES]\r\n1=\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\r\n"), "FILES", "1", 32, install::PROFILE_TOO_LONG, nullptr, nullptr},
  {"entry_of_15_double_bytes_and_one_fits", Bytes("[FILES]\r\n1=\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5cx\r\n"), "FILES", "1", 32, install::PROFILE_FOUND, "\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5cx", nullptr},
  {"quotes_do_not_count", Bytes("[FILES]\r\n1=\"abcdefghijklmnopqrstuvwxyz12345\"\r\n"), "FILES", "1", 32, install::PROFILE_FOUND, "abcdefghijklmnopqrstuvwxyz12345", nullptr},
  {"blanks_do_not_count", Bytes("[FILES]\r\n1=   abcdefghijklmnopqrstuvwxyz12345   \r\n"), "FILES", "1", 32, install::PROFILE_FOUND, "abcdefghijklmnopqrstuvwxyz12345", nullptr},
  {"empty_value_in_one_byte", Bytes("[APP]\r\nName=\r\n"), "APP", "Name", 1, install::PROFILE_FOUND, "", nullptr},
  {"one_byte_in_one_byte", Bytes("[APP]\r\nName=x\r\n"), "APP", "Name", 1, install::PROFILE_TOO_LONG, nullptr, nullptr},
};

// A failing row is named by its name, not its bytes.
inline void PrintTo(const ProfileTextRow& row, std::ostream* os) { *os << row.name; }

struct ProfileIntRow {
  const char* name;
  const char* value;  // as it stands after "K=" in the file
  int32_t expected;   // with the default kIntRowDefault
};

inline void PrintTo(const ProfileIntRow& row, std::ostream* os) { *os << row.name; }

const int32_t kIntRowDefault = 9;

const ProfileIntRow kProfileIntRows[] = {
  {"negative", "-1", -1},
  {"leading_zero_is_decimal", "010", 10},
  {"digits_up_to_other", "7x", 7},
  {"plus", "+5", 5},
  {"blanks_dropped", " \t7 ", 7},
  {"digits_before_blank", "1 2", 1},
  {"sign_alone", "-", 0},
  {"two_signs", "--1", 0},
  {"sign_then_blank", "- 5", 0},
  {"letters", "ab", 0},
  {"empty_gives_default", "", kIntRowDefault},
  {"empty_quotes_give_default", "\"\"", kIntRowDefault},
  {"quoted", "\"12\"", 12},
  {"quoted_negative", "'-3'", -3},
  {"control_inside_quotes_skipped", "\"\t\x01" "5\"", 5},
  {"blank_and_sign_inside_quotes", "\" -5\"", -5},
  {"hexadecimal", "0x10", 16},
  {"hexadecimal_digits_any_case", "0xfF", 255},
  {"hexadecimal_negative", "-0x10", -16},
  {"hexadecimal_upper_prefix_is_zero", "0X10", 0},
  {"hexadecimal_without_digits", "0x", 0},
  {"hexadecimal_wraps", "0x100000001", 1},
  {"hexadecimal_all_ones", "0xffffffff", -1},
  {"octal", "0o78", 7},
  {"binary", "0b12", 1},
  {"prefix_after_digits_stops", "00x10", 0},
  {"largest", "2147483647", 2147483647},
  {"wraps_past_largest", "2147483648", INT32_MIN},
  {"wraps_at_32_bits", "4294967297", 1},
  {"wraps_below_smallest", "-2147483649", 2147483647},
  {"29_characters_read", "00000000000000000000000000007", 7},
  {"30th_character_unread", "000000000000000000000000000007", 0},
  {"full_width_digits", "\x82\x50\x82\x51", 0},
  {"ideographic_space_is_no_blank", "\"\x81\x40" "5\"", 0},
};
// clang-format on
