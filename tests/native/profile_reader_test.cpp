#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "installer/core/profile_reader.h"
#include "tests/native/profile_rows.h"

namespace {

// The file in a block of exactly its size, so that the sanitizer stops a
// read past its end.
class FileBlock {
 public:
  explicit FileBlock(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}
  install::ProfileReader Reader() const { return install::ProfileReader(bytes_.data(), bytes_.size()); }

 private:
  std::vector<char> bytes_;
};

std::string Printable(const std::string& bytes) {
  std::string text;
  char hex[8];
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

class ProfileText : public testing::TestWithParam<ProfileTextRow> {};

TEST_P(ProfileText, ReadsAsWindowsDoes) {
  const ProfileTextRow& row = GetParam();
  const FileBlock file(row.file.text());
  // A canary past the buffer shows a write beyond the size given.
  std::vector<char> buffer(row.size + 1, '#');
  EXPECT_EQ(file.Reader().ReadText(row.section, row.key, buffer.data(), row.size), row.result)
      << Printable(row.file.text());
  const std::string value(buffer.data(), strnlen(buffer.data(), row.size));
  if (row.result == install::PROFILE_FOUND) {
    EXPECT_EQ(Printable(value), Printable(row.value));
  } else {
    // Refused or missing alike: nothing of the value is handed on.
    EXPECT_EQ(value, "");
  }
  EXPECT_EQ(buffer[row.size], '#');
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileText, testing::ValuesIn(kProfileTextRows),
                         [](const testing::TestParamInfo<ProfileTextRow>& info) { return info.param.name; });

class ProfileInt : public testing::TestWithParam<ProfileIntRow> {};

TEST_P(ProfileInt, ReadsAsWindowsDoes) {
  const ProfileIntRow& row = GetParam();
  const FileBlock file(std::string("[S]\r\nK=") + row.value + "\r\n");
  EXPECT_EQ(file.Reader().ReadInt("S", "K", kIntRowDefault), row.expected) << Printable(row.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileInt, testing::ValuesIn(kProfileIntRows),
                         [](const testing::TestParamInfo<ProfileIntRow>& info) { return info.param.name; });

TEST(ProfileIntMissing, GivesTheDefault) {
  const FileBlock file("[S]\r\nK=5\r\nV\r\n");
  EXPECT_EQ(file.Reader().ReadInt("S", "K", 9), 5);
  EXPECT_EQ(file.Reader().ReadInt("S", "X", -4), -4);
  EXPECT_EQ(file.Reader().ReadInt("T", "K", 7), 7);
  EXPECT_EQ(file.Reader().ReadInt("S", "V", 3), 3);
  EXPECT_EQ(install::ProfileReader(nullptr, 0).ReadInt("S", "K", 2), 2);
}

// A file ending inside a double-byte character or right after a lead byte:
// nothing past the last byte is looked at, whatever is asked.
TEST(ProfileEnd, CutShortCharacterEndsTheFile) {
  const char* files[] = {"[APP]\r\nName=a\x81", "[APP\x81", "[APP]\r\nName\x81", "[\x81", "\x81"};
  for (const char* bytes : files) {
    const FileBlock file(bytes);
    char value[8];
    file.Reader().ReadText("APP", "Name", value, sizeof value);
    file.Reader().ReadInt("APP", "Name", 0);
  }
  char value[8];
  EXPECT_EQ(FileBlock("[APP]\r\nName=a\x81").Reader().ReadText("APP", "Name", value, sizeof value),
            install::PROFILE_FOUND);
  EXPECT_STREQ(value, "a\x81");
}

// The sizes setup.ini meets at worst: a value of a megabyte, and the entry
// asked for behind ten thousand others.
TEST(ProfileSize, LongLinesAndManyKeys) {
  std::string bytes = "[APP]\r\nName=" + std::string(1 << 20, 'x') + "\r\n[FILES]\r\n";
  for (int i = 1; i <= 10000; ++i) bytes += std::to_string(i) + "=f" + std::to_string(i) + "\r\n";
  const FileBlock file(bytes);
  char value[install::kProfileIntChars + 1];
  EXPECT_EQ(file.Reader().ReadText("APP", "Name", value, sizeof value), install::PROFILE_TOO_LONG);
  std::vector<char> whole((1 << 20) + 1);
  EXPECT_EQ(file.Reader().ReadText("APP", "Name", whole.data(), whole.size()), install::PROFILE_FOUND);
  EXPECT_EQ(strlen(whole.data()), size_t{1} << 20);
  EXPECT_EQ(file.Reader().ReadText("files", "10000", value, sizeof value), install::PROFILE_FOUND);
  EXPECT_STREQ(value, "f10000");
  EXPECT_EQ(file.Reader().ReadInt("FILES", "10001", -1), -1);
}

}  // namespace
