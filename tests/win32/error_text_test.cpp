// The system's words for an error, as the failure lists carry them: code
// page 932 bytes on one line, readable whatever language the system speaks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "winsvc/errors.h"
#include "winsvc/text.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// True when the bytes end after a whole code page 932 character.
bool EndsOnACharacter(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == text.size();
}

TEST(ErrorText, IsOneLineOfWords) {
  for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL,
                     ERROR_FILENAME_EXCED_RANGE}) {
    char text[256];
    ASSERT_TRUE(winsvc::DescribeError(code, text, sizeof text)) << code;
    const std::string words = text;
    EXPECT_FALSE(words.empty()) << code;
    EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
    EXPECT_NE(words.back(), ' ') << words;
    EXPECT_TRUE(EndsOnACharacter(words)) << words;
  }
}

TEST(ErrorText, ACodeWithoutWordsGivesNone) {
  char text[64];
  memset(text, 'x', sizeof text);
  EXPECT_FALSE(winsvc::DescribeError(0x2FFFFFFF, text, sizeof text));
  EXPECT_STREQ(text, "");
}

TEST(ErrorText, ACutKeepsWholeCharacters) {
  char whole[256];
  ASSERT_TRUE(winsvc::DescribeError(ERROR_ACCESS_DENIED, whole, sizeof whole));
  for (int size = 2; size < static_cast<int>(strlen(whole)) + 2; ++size) {
    char cut[256];
    winsvc::DescribeError(ERROR_ACCESS_DENIED, cut, size);
    const std::string text = cut;
    EXPECT_LT(text.size(), static_cast<size_t>(size));
    EXPECT_TRUE(EndsOnACharacter(text)) << size;
    EXPECT_EQ(std::string(whole).compare(0, text.size(), text), 0) << size;
  }
}

TEST(ReadableBytes, CharactersBeyondTheCodePageStayReadable) {
  const struct {
    const wchar_t* text;
    int size;
    const char* bytes;
  } cases[] = {
      // A French system's words: the accents go, the letters stay.
      {L"Acc\x00e8s refus\x00e9.", 64, "Acces refuse."},
      {L"\x30bd\x30d5\x30c8", 64, "ソフト"},
      // Cut after a whole character, never inside one.
      {L"\x30bd\x30d5\x30c8", 6, "ソフ"},
      {L"\x30bd\x30d5\x30c8", 5, "ソフ"},
      {L"ab\x30bd", 4, "ab"},
      // A character outside the Basic Multilingual Plane goes whole or not at all.
      {L"ab\xD83D\xDE00", 3, "ab"},
      {L"", 8, ""},
      {L"abc", 1, ""},
  };
  for (const auto& c : cases) {
    char buffer[64];
    memset(buffer, 'x', sizeof buffer);
    winsvc::ToReadableBytes(c.text, winsvc::kTextCodePage, buffer, c.size);
    EXPECT_STREQ(buffer, c.bytes) << c.size;
  }
}

}  // namespace
