// Each row of the reader's table read once more by Wine's own profile
// functions, as the oracle: the file as its bytes under the Japanese code
// page, the names and the expected value converted from code page 932.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "installer/core/profile_reader.h"
#include "tests/native/profile_rows.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/temp_folder.h"

namespace {

// Stands for a missing key: no row's value holds it.
const wchar_t kMissing[] = L"\x01missing";

TEST(Environment, AnsiCodePageIs932) { ASSERT_EQ(GetACP(), 932u) << "run the Windows tests with LC_ALL=ja_JP.UTF-8"; }

class ProfileOracle {
 public:
  explicit ProfileOracle(const std::string& bytes) {
    folder_.Write("setup.ini", bytes);
    path_ = ToWide(folder_.File("setup.ini"), CP_ACP);
  }
  // The value, or kMissing.
  std::wstring ReadText(const char* section, const char* key) const {
    wchar_t value[4096] = {};
    GetPrivateProfileStringW(ToWide(section, 932).c_str(), ToWide(key, 932).c_str(), kMissing, value, 4096,
                             path_.c_str());
    return value;
  }
  int ReadInt(const char* section, const char* key, int defaultValue) const {
    return static_cast<int>(
        GetPrivateProfileIntW(ToWide(section, 932).c_str(), ToWide(key, 932).c_str(), defaultValue, path_.c_str()));
  }

 private:
  TempFolder folder_;
  std::wstring path_;
};

class ProfileTextOracle : public testing::TestWithParam<ProfileTextRow> {};

TEST_P(ProfileTextOracle, ReaderAndWindowsAgree) {
  const ProfileTextRow& row = GetParam();
  const std::wstring windows = ProfileOracle(row.file.text()).ReadText(row.section, row.key);
  const install::ProfileReader reader(row.file.bytes, row.file.size);
  std::string value(row.size, '\0');
  const install::ProfileResult result = reader.ReadText(row.section, row.key, &value[0], row.size);
  value.resize(strlen(value.c_str()));
  EXPECT_EQ(result, row.result);
  if (row.result == install::PROFILE_TOO_LONG) {
    EXPECT_NE(windows, kMissing);
    EXPECT_GE(FromWide(windows, 932).size(), row.size) << "Windows' value fits: the row is wrong";
    return;
  }
  // Compared as characters: Windows hands back a code page's own form for a
  // byte pair it reads as another's (a duplicated code, a lead byte without
  // its second byte), which the caller's conversion meets alike.
  const std::wstring expected = row.result == install::PROFILE_FOUND ? ToWide(row.value, 932) : kMissing;
  if (row.wineReads != nullptr) {
    // The row holds Windows' answer, which Wine does not give.
    RecordProperty("wine_reads", row.wineReads);
    EXPECT_NE(windows, expected) << "Wine now reads this row as Windows does: drop the row's note";
    return;
  }
  EXPECT_EQ(windows, expected);
  if (row.result == install::PROFILE_FOUND) {
    EXPECT_EQ(ToWide(value, 932), windows);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileTextOracle, testing::ValuesIn(kProfileTextRows),
                         [](const testing::TestParamInfo<ProfileTextRow>& info) { return info.param.name; });

class ProfileIntOracle : public testing::TestWithParam<ProfileIntRow> {};

TEST_P(ProfileIntOracle, ReaderAndWindowsAgree) {
  const ProfileIntRow& row = GetParam();
  const std::string bytes = std::string("[S]\r\nK=") + row.value + "\r\n";
  const install::ProfileReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(ProfileOracle(bytes).ReadInt("S", "K", kIntRowDefault), row.expected);
  EXPECT_EQ(reader.ReadInt("S", "K", kIntRowDefault), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileIntOracle, testing::ValuesIn(kProfileIntRows),
                         [](const testing::TestParamInfo<ProfileIntRow>& info) { return info.param.name; });

}  // namespace
