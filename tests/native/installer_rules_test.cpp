#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "tests/native/folder_chain.h"

namespace {

using install::kPathSize;

const CharRule kCp932 = CharRule::CodePage932();

// ソ is 0x83 0x5C in code page 932: its second byte is a backslash.
const char kSo[] = "\x83\x5C";
const char kSoft[] = "\x83\x5C\x83\x74\x83\x67";  // ソフト

std::string Repeat(char c, size_t count) { return std::string(count, c); }
using ::Repeat;

TEST(Caption, IsTheNameFollowedByTheSuffix) {
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"abc", "abc - brannick installer"},
      {"", " - brannick installer"},
      {"Morvalen", "Morvalen - brannick installer"},
      {"\x83\x5C\x83\x74\x83\x67", "\x83\x5C\x83\x74\x83\x67 - brannick installer"},
  };
  for (const auto& c : cases) {
    char caption[kPathSize];
    install::FormCaption(kCp932, c.name.c_str(), caption);
    EXPECT_EQ(std::string(caption), c.expected) << c.name;
  }
  char caption[kPathSize];
  install::FormCaption(kCp932, "abc", caption);
  EXPECT_EQ(strlen(caption), 24u);
}

// 238 bytes of name leave exactly the room for the 21-byte suffix.
TEST(Caption, LongNameIsCutAtACharacterSoTheSuffixStays) {
  const std::string suffix = texts::kCaptionSuffix;
  const struct {
    std::string name;
    std::string keptName;
  } cases[] = {
      {Repeat('a', 238), Repeat('a', 238)},
      {Repeat('a', 239), Repeat('a', 238)},
      {Repeat('a', 259), Repeat('a', 238)},
      // A double-byte character across the limit goes whole.
      {Repeat('a', 237) + kSo, Repeat('a', 237)},
      {Repeat('a', 236) + kSo, Repeat('a', 236) + kSo},
      // A lead byte cut off from its second half by the profile read.
      {Repeat('a', 10) + "\x83", Repeat('a', 10)},
  };
  for (const auto& c : cases) {
    char caption[kPathSize];
    install::FormCaption(kCp932, c.name.c_str(), caption);
    EXPECT_EQ(std::string(caption), c.keptName + suffix) << c.name.size();
    EXPECT_LE(strlen(caption), install::kMaxPathLength);
  }
}

// A Unicode file's name keeps every character, cut at 238 units so that the
// suffix stays, and never between the two units of a pair.
TEST(Caption, AUnicodeNameIsCutBetweenWholeCharacters) {
  const std::u16string suffix = u" - brannick installer";
  const std::u16string signs = u"Ren\u00E9e\u301C\u2212\u2016\u00A2\u00A3\u00AC";
  const struct {
    std::u16string name;
    std::u16string keptName;
  } cases[] = {
      {u"", u""},
      {signs, signs},
      {std::u16string(238, u'表'), std::u16string(238, u'表')},
      {std::u16string(239, u'表'), std::u16string(238, u'表')},
      {std::u16string(236, u'a') + u"\U00020BB7", std::u16string(236, u'a') + u"\U00020BB7"},
      {std::u16string(237, u'a') + u"\U00020BB7", std::u16string(237, u'a')},
  };
  for (const auto& c : cases) {
    char16_t caption[kPathSize];
    install::FormCaption(c.name.c_str(), caption);
    EXPECT_EQ(std::u16string(caption), c.keptName + suffix) << c.name.size();
  }
}

TEST(CheckBox, StartsCheckedUnlessTheCountIsZero) {
  const struct {
    int32_t count;
    bool checked;
  } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}, {1000, true}, {INT32_MIN, true}};
  for (const auto& c : cases) EXPECT_EQ(install::CheckBoxStartsChecked(c.count), c.checked) << c.count;
}

TEST(Centring, OnTheDesktopTruncatingTowardsZero) {
  const install::ScreenRect desktop = {0, 0, 1024, 768};
  // clang-format off
  const struct {
    install::ScreenRect window;
    int32_t x, y;
  } cases[] = {
      {{0, 0, 400, 200}, 312, 284},
      {{0, 0, 401, 201}, 311, 283},
      {{500, 600, 900, 800}, 312, 284},  // where it stood does not matter
      {{0, 0, 1024 + 77, 100}, -38, 334},
      {{0, 0, 1024, 768}, 0, 0},
      {{0, 0, 100, 768 + 3}, 462, -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    const install::ScreenPoint origin = install::CenteredOrigin(desktop, c.window);
    EXPECT_EQ(origin.x, c.x) << c.window.right - c.window.left;
    EXPECT_EQ(origin.y, c.y) << c.window.bottom - c.window.top;
  }
}

TEST(Centring, DesktopLeftAndTopAreNotUsedAndExtremesDoNotOverflow) {
  const install::ScreenPoint shifted = install::CenteredOrigin({-500, -500, 1024, 768}, {0, 0, 400, 200});
  EXPECT_EQ(shifted.x, 312);
  EXPECT_EQ(shifted.y, 284);
  const install::ScreenPoint extreme =
      install::CenteredOrigin({0, 0, INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
  EXPECT_EQ(extreme.x, INT32_MAX);
  EXPECT_EQ(extreme.y, INT32_MAX);
}

// Makes ".\x" absolute against a fixed current directory, or fails.
using Answers = std::map<Text, Text>;

class FakeAbsolute : public install::AbsolutePathMaker {
 public:
  explicit FakeAbsolute(Answers answers) : answers_(std::move(answers)) {}
  bool MakeAbsolute(const char16_t* text, char16_t (&absolute)[kPathSize]) override {
    asked.push_back(text);
    memset(absolute, 0, sizeof absolute);
    auto found = answers_.find(text);
    // A maker may fill its buffer to the last unit and still say it fitted.
    const size_t room = found != answers_.end() && found->first == u".\\brim" ? kPathSize : install::kMaxPathLength;
    if (found == answers_.end() || found->second.size() > room) return false;
    memcpy(absolute, found->second.data(), found->second.size() * sizeof absolute[0]);
    return true;
  }
  std::vector<Text> asked;

 private:
  Answers answers_;
};

// Units whose bytes a walk by bytes would take for a backslash: 屜 is
// U+5C5C, and the full-width reverse solidus U+FF3C names no folder break.
const Text kBothBytes = u"\u5C5C";
const Text kWideBackslash = u"\uFF3C";
// One character beyond the first plane: a surrogate pair, two units.
const Text kPair = u"\U0001F600";

TEST(TargetPath, NormalisesByTheRule) {
  FakeAbsolute absolute(Answers{{u".\\app", u"C:\\work\\app"},
                                {u"..\\x\\", u"C:\\x\\"},
                                {u".", u"C:\\work"},
                                {u"inst", u"C:\\work\\inst"},
                                {u"\\top", u"C:\\top"},
                                {u"x", u"C:\\work\\x"},
                                {u"D:sub", u"D:\\d-work\\sub"},
                                {u"C:/a/b", u"C:\\a\\b"},
                                {u"Renée .", u"C:\\Users\\Zoë\\Renée"}});
  const struct {
    Text text;
    Text path;
    int32_t start;
  } cases[] = {
      {u"C:\\Program Files\\App", u"C:\\Program Files\\App\\", 0},
      {u"C:\\Program Files\\App\\", u"C:\\Program Files\\App\\", 0},
      {u"\\\\srv\\share\\dir", u"\\\\srv\\share\\dir\\", 2},
      {u".\\app", u"C:\\work\\app\\", 0},
      {u"..\\x\\", u"C:\\x\\", 0},
      {u".", u"C:\\work\\", 0},
      // Relative to the current directory or drive: made absolute.
      {u"inst", u"C:\\work\\inst\\", 0},
      {u"\\top", u"C:\\top\\", 0},
      {u"x", u"C:\\work\\x\\", 0},
      {u"D:sub", u"D:\\d-work\\sub\\", 0},
      {u"C:/a/b", u"C:/a/b\\", 0},  // from a drive's root, forward slashes and all
      // Each part as Windows names it: without the blanks and full stops it
      // ends in; "." and ".." stay for the system to resolve.
      {u"C:\\x ", u"C:\\x\\", 0},
      {u"C:\\x \\", u"C:\\x\\", 0},
      {u"C:\\a. .\\b..\\c", u"C:\\a\\b\\c\\", 0},
      {u"C:\\a\\..\\b\\.\\c", u"C:\\a\\..\\b\\.\\c\\", 0},
      {u"C:\\ lead", u"C:\\ lead\\", 0},
      {u"\\\\srv \\share.\\d ", u"\\\\srv\\share\\d\\", 2},
      // Names no code page holds whole, as they are; only ASCII blanks and
      // full stops are dropped, not the ideographic space.
      {u"C:\\Renée\\Ωmega\\日本語 .", u"C:\\Renée\\Ωmega\\日本語\\", 0},
      {u"\\\\srv\\共有\\ｶﾀｶﾅ", u"\\\\srv\\共有\\ｶﾀｶﾅ\\", 2},
      {u"C:\\a\u3000", u"C:\\a\u3000\\", 0},
      {u"Renée .", u"C:\\Users\\Zoë\\Renée\\", 0},
      // A unit whose bytes are 0x5C is no separator, and gets its backslash.
      {u"C:\\" + kBothBytes, u"C:\\" + kBothBytes + u"\\", 0},
      {u"C:\\" + kWideBackslash, u"C:\\" + kWideBackslash + u"\\", 0},
      {u"C:\\ソ\\", u"C:\\ソ\\", 0},
      // A surrogate pair stays whole, blanks after it dropped.
      {u"C:\\" + kPair, u"C:\\" + kPair + u"\\", 0},
      {u"C:\\" + kPair + u" .\\x", u"C:\\" + kPair + u"\\x\\", 0},
  };
  for (const auto& c : cases) {
    install::TargetPath target;
    ASSERT_EQ(install::NormaliseTargetPath(c.text.c_str(), absolute, target), install::TARGET_OK) << Shown(c.text);
    EXPECT_EQ(Text(target.path), c.path) << Shown(c.text);
    EXPECT_EQ(target.length, static_cast<int32_t>(c.path.size())) << Shown(c.text);
    EXPECT_EQ(target.start, c.start) << Shown(c.text);
  }
  // Only relative texts are made absolute.
  const std::vector<Text> relative = {u".\\app", u"..\\x\\", u".", u"inst", u"\\top", u"x", u"D:sub", u"Renée ."};
  EXPECT_EQ(absolute.asked, relative);
}

TEST(TargetPath, TheExamplesLengths) {
  FakeAbsolute absolute(Answers{{u".\\app", u"C:\\work\\app"}});
  // clang-format off
  const struct {
    const char16_t* text;
    int32_t length;
  } cases[] = {{u"C:\\Program Files\\App", 21}, {u"C:\\Program Files\\App\\", 21}, {u"\\\\srv\\share\\dir", 16},
               {u".\\app", 12}};
  // clang-format on
  for (const auto& c : cases) {
    install::TargetPath target;
    install::NormaliseTargetPath(c.text, absolute, target);
    EXPECT_EQ(target.length, c.length) << Shown(c.text);
  }
}

Text Pairs(size_t count) {
  Text pairs;
  for (size_t i = 0; i < count; ++i) pairs += kPair;
  return pairs;
}

TEST(TargetPath, RefusesWhatHasNoTargetOrDoesNotFit) {
  FakeAbsolute absolute(Answers{{u".\\long", u"C:\\" + Repeat(u'a', 256)},  // 259 units, no room for the backslash
                                {u".\\fits", u"C:\\" + Repeat(u'a', 255)},  // 258 units
                                {u".\\empty", u""},
                                {u".\\huge", u"C:\\" + Repeat(u'a', 300)},           // fails to fit
                                {u".\\brim", u"C:\\" + Repeat(u'a', 255) + u"\\b"},  // 260 units, no zero
                                {u".\\device", u"\\\\?\\C:\\x"}});
  const struct {
    Text text;
    install::TargetResult result;
  } cases[] = {
      {u"", install::TARGET_EMPTY},
      {u".\\empty", install::TARGET_EMPTY},
      {u"C:\\" + Repeat(u'a', 256), install::TARGET_TOO_LONG},
      {u"C:\\" + Repeat(u'a', 255) + u"\\", install::TARGET_OK},
      {u"C:\\" + Repeat(u'a', 255), install::TARGET_OK},
      {u"C:\\" + Repeat(u'a', 257), install::TARGET_TOO_LONG},
      {u"C:\\" + Repeat(u'a', 1000) + u"\\", install::TARGET_TOO_LONG},
      // Trimmed to fit: Windows makes the folder without its blanks.
      {u"C:\\" + Repeat(u'a', 254) + u"  ", install::TARGET_OK},
      // A part with nothing but full stops and blanks names no folder.
      {u"C:\\a\\ \\b", install::TARGET_BLANK_PART},
      {u"C:\\a\\...", install::TARGET_BLANK_PART},
      {u"C:\\a\\. .\\", install::TARGET_BLANK_PART},
      {u"\\\\srv\\ \\x", install::TARGET_BLANK_PART},
      // The prefixes that pass by Windows' reading of paths, as typed or as
      // the system's absolute form gives them; either slash.
      {u"\\\\?\\C:\\x", install::TARGET_DEVICE_PATH},
      {u"\\\\.\\C:\\x", install::TARGET_DEVICE_PATH},
      {u"\\\\?\\UNC\\srv\\share", install::TARGET_DEVICE_PATH},
      {u"//?/C:/x", install::TARGET_DEVICE_PATH},
      {u"\\\\./pipe", install::TARGET_DEVICE_PATH},
      {u".\\device", install::TARGET_DEVICE_PATH},
      {u"\\\\?x\\share", install::TARGET_OK},
      {u"\\\\.x\\share", install::TARGET_OK},
      // A relative text the system cannot make absolute within a path, and
      // one it filled to the last unit: cut, it would name another folder.
      {Repeat(u'a', 258), install::TARGET_TOO_LONG},
      {u".\\long", install::TARGET_TOO_LONG},
      {u".\\fits", install::TARGET_OK},
      {u".\\huge", install::TARGET_TOO_LONG},
      {u".\\unknown", install::TARGET_TOO_LONG},
      {u".\\brim", install::TARGET_TOO_LONG},
      // Lengths are units: a pair takes two, so 132 characters are too many.
      {u"C:\\" + Repeat(u'a', 253) + kPair, install::TARGET_OK},        // 258 units
      {u"C:\\" + Repeat(u'a', 254) + kPair, install::TARGET_TOO_LONG},  // 259, no room for the backslash
      {u"C:\\" + Pairs(127) + u"a", install::TARGET_OK},                // 259 with the backslash
      {u"C:\\" + Pairs(128), install::TARGET_TOO_LONG},
      {u"C:\\" + Repeat(u'日', 255), install::TARGET_OK},
      {u"C:\\" + Repeat(u'日', 256), install::TARGET_TOO_LONG},
  };
  for (const auto& c : cases) {
    install::TargetPath target;
    memset(&target, 0x7F, sizeof target);
    const install::TargetResult result = install::NormaliseTargetPath(c.text.c_str(), absolute, target);
    EXPECT_EQ(result, c.result) << c.text.size() << " " << Shown(c.text.substr(0, 10));
    if (result == install::TARGET_OK) {
      EXPECT_TRUE(install::EndsWithBackslash(target.path));
      EXPECT_LE(target.length, static_cast<int32_t>(install::kMaxPathLength));
      EXPECT_EQ(target.path[target.length], u'\0');
    } else {
      EXPECT_EQ(target.path[0], u'\0') << "a refused path is left empty";
      EXPECT_EQ(target.length, 0);
    }
  }
}

TEST(FolderChain, CreatesEveryPrefixDownToTheTarget) {
  const struct {
    Text text;
    std::vector<Text> folders;
  } cases[] = {
      {u"C:\\Program Files\\App", {u"C:", u"C:\\Program Files", u"C:\\Program Files\\App"}},
      {u"C:\\Program Files\\App\\", {u"C:", u"C:\\Program Files", u"C:\\Program Files\\App"}},
      {u"\\\\srv\\share\\dir", {u"\\\\srv", u"\\\\srv\\share", u"\\\\srv\\share\\dir"}},
      {u"C:/a/b", {u"C:/a/b"}},  // forward slashes do not separate
      {u"C:\\x \\y.", {u"C:", u"C:\\x", u"C:\\x\\y"}},
      {u"C:\\\\a", {u"C:", u"C:\\", u"C:\\\\a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Chain(c.text), c.folders) << Shown(c.text);
}

TEST(FolderChain, NamesOfAnyCharactersAreWholeFolders) {
  const struct {
    Text text;
    std::vector<Text> folders;
  } cases[] = {
      {u"C:\\ソフト\\App", {u"C:", u"C:\\ソフト", u"C:\\ソフト\\App"}},
      {u"C:\\Renée\\Ωmega", {u"C:", u"C:\\Renée", u"C:\\Renée\\Ωmega"}},
      {u"C:\\ｿ\\x", {u"C:", u"C:\\ｿ", u"C:\\ｿ\\x"}},
      // Units with a byte 0x5C, and the full-width backslash, break nothing.
      {u"C:\\" + kBothBytes + u"\\" + kBothBytes,
       {u"C:", u"C:\\" + kBothBytes, u"C:\\" + kBothBytes + u"\\" + kBothBytes}},
      {u"C:\\a" + kWideBackslash + u"b", {u"C:", u"C:\\a" + kWideBackslash + u"b"}},
      {u"C:\\" + kPair + u"\\" + kPair, {u"C:", u"C:\\" + kPair, u"C:\\" + kPair + u"\\" + kPair}},
      // Names whose bytes in their own code pages hold a 0x5C or a lead byte
      // of another: in UTF-16 none of that is left.
      {u"C:\\濬\\Morvalen", {u"C:", u"C:\\濬", u"C:\\濬\\Morvalen"}},
      {u"C:\\程序\\誠", {u"C:", u"C:\\程序", u"C:\\程序\\誠"}},
      {u"C:\\자료\\폴더\\", {u"C:", u"C:\\자료", u"C:\\자료\\폴더"}},
      {u"C:\\日本語\\\U0002000B", {u"C:", u"C:\\日本語", u"C:\\日本語\\\U0002000B"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Chain(c.text), c.folders) << Shown(c.text);
}

TEST(Progress, StepIsOneHundredOverTheSteps) {
  // clang-format off
  const struct {
    int32_t length, files, desktop, startup;
    int32_t step;
  } cases[] = {
      {21, 3, 1, 1, 3},   {21, 0, 0, 0, 4}, {100, 0, 0, 0, 1}, {101, 0, 0, 0, 0}, {50, 30, 10, 11, 0},
      {2, 0, 0, 0, 50},   {2, -1, 0, 0, 100},
      // No steps at all, or fewer than none: step 0 rather than a division by zero.
      {2, -2, 0, 0, 0},   {2, -1, -1, -1, 0}, {5, INT32_MIN, 0, 0, 0},
      // Counts that would overflow a 32-bit total.
      {259, INT32_MAX, INT32_MAX, INT32_MAX, 0},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(install::ProgressStep(c.length, c.files, c.desktop, c.startup), c.step)
        << c.length << " " << c.files << " " << c.desktop << " " << c.startup;
}

// The example run: C:\Program Files\App, three files, one shortcut of each kind.
TEST(Progress, TheExampleRunReachesItsPositions) {
  const int32_t step = install::ProgressStep(21, 3, 1, 1);
  int32_t position = 0;
  std::vector<int32_t> positions;
  for (int32_t phaseSteps : {21, 3, 1, 1}) {
    position += phaseSteps * step;
    positions.push_back(position);
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{63, 72, 75, 78}));
}

TEST(EntryKey, IsTheDecimalNumeralFrom1To999) {
  // clang-format off
  const struct {
    int32_t n;
    const char* key;
    bool formed;
  } cases[] = {{1, "1", true},    {9, "9", true},     {10, "10", true}, {100, "100", true}, {999, "999", true},
               {0, "", false},    {-1, "", false},    {1000, "", false}, {INT32_MAX, "", false},
               {INT32_MIN, "", false}};
  // clang-format on
  for (const auto& c : cases) {
    char key[install::kEntryKeySize];
    memset(key, 'x', sizeof key);
    EXPECT_EQ(install::FormEntryKey(c.n, key), c.formed) << c.n;
    EXPECT_STREQ(key, c.key) << c.n;
  }
}

TEST(Entry, NamesOnlyFilesInsideTheTarget) {
  // clang-format off
  const struct {
    Text entry;
    bool inside;
  } cases[] = {
      {u"tool.exe", true},         {u"readme", true},          {u"a.b.c", true},
      {u"data\\tool.dat", true},   {u"", true},                {u"...x", true},
      {u"x..", true},              {u"ソフト.txt", true},       {u"Renée\\日本語.txt", true},
      {kBothBytes + u"\\a", true}, {u"a" + kWideBackslash + u"..", true},  // no separator
      {u"a\uFF1Ab", true},         // a full-width colon opens no stream
      {kPair + u".txt", true},     {u"濬..", true},            {u"誠..", true},
      {u"濬\\..", false},         {u"程序:x", false},          {u"자료:x", false},
      {u"\U0002000B\\..", false},
      {u"..\\secret.txt", false},  {u"a\\..\\..\\b", false},   {u"..", false},
      {u".", false},               {u"a\\.", false},           {u"a/../b", false},
      {u"\\Windows\\win.ini", false}, {u"/etc", false},        {u"C:\\boot.ini", false},
      {u"C:tool.exe", false},      {u"tool.exe:stream", false}, {u"\\\\srv\\share\\x", false},
      {u". .", false},             {u"a\\ ..\\b", false},      {u"NUL", false},
      {u"con", false},             {u"aux.txt", false},        {u"sub\\COM1", false},
      {u"lpt9.log", false},        {u"console", true},         {u"com0", false},
      {u"LPT0.txt", false},        {u"nul .txt", false},       {u"com1  .log", false},
      {u"nul1", true},             {u"com10", true},           {u"lpt", true},
      // Windows also takes the ports by the superscript digits one to three,
      // and by no other superscript.
      {u"COM\u00B9", false},       {u"com\u00B2.txt", false},  {u"LPT\u00B3", false},
      {u"sub\\lpt\u00B9 .log", false},
      {u"COM\u2074", true},        {u"LPT\u2070", true},       {u"COM\u00B9\u00B9", true},
      {u"CON\u00B9", true},        {u"COM\uFF79", true},       {u"LPT\uFF72", true},
      // A unit that only shares the digit's low byte is no digit.
      {u"COM\u0131", true},        {u"COM\u0231", true},        {u"COM\u20B9", true},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(install::IsEntryInsideTarget(c.entry.c_str()), c.inside) << Shown(c.entry);
}

TEST(Join, RefusesWhatDoesNotFit) {
  const Text folder = u"C:\\" + Repeat(u'f', 200) + u"\\";  // 204 units
  const struct {
    Text name;
    bool joined;
  } cases[] = {{Repeat(u'n', 55), true},    {Repeat(u'n', 56), false}, {u"", true},
               {Repeat(u'n', 1000), false}, {Pairs(27) + u"n", true},  {Pairs(28), false}};
  for (const auto& c : cases) {
    char16_t path[kPathSize];
    for (char16_t& unit : path) unit = u'x';
    EXPECT_EQ(install::JoinPath(folder.c_str(), c.name.c_str(), path), c.joined) << c.name.size();
    EXPECT_EQ(Text(path), c.joined ? folder + c.name : u"") << c.name.size();
  }
}

TEST(Folder, IsThePathUpToItsLastSeparator) {
  const struct {
    Text path;
    Text folder;
  } cases[] = {
      {u"C:\\t\\a.exe", u"C:\\t\\"}, {u"C:\\t\\sub/b.dll", u"C:\\t\\sub/"}, {u"a.exe", u"."},
      {u"C:\\t\\", u"C:\\t\\"},      {u"\\\\srv\\s\\x", u"\\\\srv\\s\\"},   {u"", u"."},
  };
  for (const auto& c : cases) {
    char16_t folder[kPathSize];
    for (char16_t& unit : folder) unit = u'x';
    install::FolderOf(c.path.c_str(), folder);
    EXPECT_EQ(Text(folder), c.folder) << Shown(c.path);
  }
}

TEST(Extension, LastOneIsCutAsTheShellDoes) {
  // clang-format off
  const struct {
    Text name;
    Text cut;
  } cases[] = {
      {u"tool.exe", u"tool"},  {u"readme", u"readme"}, {u"a.b.c", u"a.b"},     {u".hidden", u""},
      {u"tool.", u"tool"},     {u"a.b c", u"a.b c"},   {u"a b.c", u"a b"},     {u"dir.x\\file", u"dir.x\\file"},
      {u"dir\\f.txt", u"dir\\f"}, {u"", u""},
      {u"ソフト.exe", u"ソフト"}, {u"Renée.日本", u"Renée"},
      // Only the ASCII blank keeps an extension, as only the backslash ends
      // a part: units whose bytes are 0x5C or 0x20 do neither.
      {u"a.b\u3000c", u"a"},   {u"a.b\u2020c", u"a"},
      {u"x." + kBothBytes, u"x"},
      {u"a.b" + kWideBackslash + u"c", u"a"},
      {kBothBytes + u"." + kBothBytes, kBothBytes},
      {kBothBytes + u"\\x.txt", kBothBytes + u"\\x"},
      {kPair + u"." + kPair, kPair}, {u"\U0002000B語.exe", u"\U0002000B語"}, {u"자료.exe", u"자료"},
  };
  // clang-format on
  for (const auto& c : cases) {
    char16_t name[kPathSize] = {};
    memcpy(name, c.name.data(), c.name.size() * sizeof name[0]);
    install::RemoveLastExtension(name);
    EXPECT_EQ(Text(name), c.cut) << Shown(c.name);
  }
}

TEST(Shortcut, LinkPathAndTargetOfAnEntry) {
  const struct {
    Text folder;
    Text entry;
    Text link;
    Text target;
  } cases[] = {
      {u"C:\\Users\\u\\Desktop", u"tool.exe", u"C:\\Users\\u\\Desktop\\tool.lnk", u"C:\\Apps\\Tool\\tool.exe"},
      {u"C:\\Users\\u\\Desktop\\", u"tool.exe", u"C:\\Users\\u\\Desktop\\tool.lnk", u"C:\\Apps\\Tool\\tool.exe"},
      {u"C:\\Users\\u\\Desktop", u"readme", u"C:\\Users\\u\\Desktop\\readme.lnk", u"C:\\Apps\\Tool\\readme"},
      {u"C:\\Users\\u\\Desktop", u"a.b.c", u"C:\\Users\\u\\Desktop\\a.b.lnk", u"C:\\Apps\\Tool\\a.b.c"},
      // The empty entry: a link named ".lnk" to the target folder itself.
      {u"C:\\Startup", u"", u"C:\\Startup\\.lnk", u"C:\\Apps\\Tool\\"},
      // Names of any characters, in the folder and in the entry.
      {u"C:\\Users\\Renée\\Desktop", u"日本語.exe", u"C:\\Users\\Renée\\Desktop\\日本語.lnk",
       u"C:\\Apps\\Tool\\日本語.exe"},
      {u"C:\\" + kBothBytes, u"x." + kBothBytes, u"C:\\" + kBothBytes + u"\\x.lnk", u"C:\\Apps\\Tool\\x." + kBothBytes},
  };
  for (const auto& c : cases) {
    install::ShortcutPaths paths;
    ASSERT_EQ(install::FormShortcut(u"C:\\Apps\\Tool\\", c.folder.c_str(), c.entry.c_str(), paths),
              install::SHORTCUT_OK)
        << Shown(c.entry);
    EXPECT_EQ(Text(paths.linkPath), c.link);
    EXPECT_EQ(Text(paths.linkTarget), c.target);
  }
}

TEST(Shortcut, RefusesAMissingFolderAndPathsThatDoNotFit) {
  const Text longTarget = u"C:\\" + Repeat(u't', 230) + u"\\";  // 234 units
  const Text longFolder = u"C:\\" + Repeat(u'd', 250);          // 253 units, 254 with the backslash
  // clang-format off
  const struct {
    Text target, folder, entry;
    install::ShortcutResult result;
  } cases[] = {
      {u"C:\\A\\", u"", u"tool.exe", install::SHORTCUT_NO_FOLDER},
      {longTarget, u"C:\\D", Repeat(u'e', 25), install::SHORTCUT_OK},
      {longTarget, u"C:\\D", Repeat(u'e', 26), install::SHORTCUT_TOO_LONG},  // link target 260
      {longTarget, u"C:\\D", Pairs(12) + u"e", install::SHORTCUT_OK},
      {longTarget, u"C:\\D", Pairs(13), install::SHORTCUT_TOO_LONG},         // 13 characters, 26 units
      {u"C:\\A\\", longFolder, u"a.exe", install::SHORTCUT_OK},               // 254 + "a.lnk" = 259
      {u"C:\\A\\", longFolder, u"ab.exe", install::SHORTCUT_TOO_LONG},        // 260
      {u"C:\\A\\", u"C:\\" + Repeat(u'd', 256), u"a", install::SHORTCUT_TOO_LONG},  // no room for the backslash
      {u"C:\\A\\", u"C:\\" + Repeat(u'd', 400), u"a", install::SHORTCUT_TOO_LONG},
      {u"C:\\A\\", u"C:\\D", Repeat(u'e', 300), install::SHORTCUT_TOO_LONG},
  };
  // clang-format on
  for (const auto& c : cases) {
    install::ShortcutPaths paths;
    memset(&paths, 'x', sizeof paths);
    const install::ShortcutResult result =
        install::FormShortcut(c.target.c_str(), c.folder.c_str(), c.entry.c_str(), paths);
    EXPECT_EQ(result, c.result) << c.folder.size() << " " << Shown(c.entry);
    if (result == install::SHORTCUT_OK) {
      EXPECT_LE(Text(paths.linkPath).size(), install::kMaxPathLength);
      EXPECT_LE(Text(paths.linkTarget).size(), install::kMaxPathLength);
    } else {
      EXPECT_EQ(paths.linkPath[0], u'\0');
      EXPECT_EQ(paths.linkTarget[0], u'\0');
    }
  }
}

// The UTF-16 subjects of a report and the byte offsets they stand at.
struct Subject {
  size_t at;
  Text text;
  bool operator==(const Subject& other) const { return at == other.at && text == other.text; }
};

std::vector<Subject> Subjects(const install::FailureReport& report) {
  std::vector<Subject> subjects;
  const Utf16Runs& runs = report.subjects();
  for (size_t i = 0; i < runs.count; ++i)
    subjects.push_back({runs.runs[i].at, Text(runs.runs[i].text, runs.runs[i].length)});
  return subjects;
}

std::vector<Text> SubjectTexts(const install::FailureReport& report) {
  std::vector<Text> texts;
  for (const Subject& subject : Subjects(report)) texts.push_back(subject.text);
  return texts;
}

const std::string kHeading = std::string(texts::kFailedHeading) + "\r\n";
const std::string kMore = std::string("\r\n") + texts::kFailedMore;

TEST(Report, ListsEachFailureUnderTheHeading) {
  install::FailureReport report;
  EXPECT_TRUE(report.empty());
  report.Add(install::FAILED_ENTRY_NO_FORM, "\x83\x5C\x83\x74\x83\x67");  // ソフト as setup.ini has it
  report.Add(install::FAILED_TARGET_EMPTY, "");
  const Text link = u"C:\\Renée\\日本語.lnk";
  report.Add(install::FAILED_LINK_NOT_WRITTEN, link.c_str(), "原因");
  report.Add(install::FAILED_TARGET_EMPTY, u"");
  EXPECT_EQ(report.count(), 4);
  // The UTF-16 subject stands after its colon and leaves nothing in the
  // bytes; the code page 932 one is in the bytes and is no run.
  const std::string linkLine = std::string("\r\n") + texts::kFailedLinkNotWritten + "：";
  const std::string before = kHeading + "\r\n" + texts::kFailedEntryNoForm + "：\x83\x5C\x83\x74\x83\x67\r\n" +
                             texts::kFailedTargetEmpty + linkLine;
  EXPECT_EQ(std::string(report.text()), before + "（原因）\r\n" + texts::kFailedTargetEmpty);
  EXPECT_EQ(Subjects(report), (std::vector<Subject>{{before.size(), link}}));
}

TEST(Report, KeepsItsSubjectsInItself) {
  install::FailureReport report;
  {
    Text path = u"C:\\Ωmega\\" + kPair;
    report.Add(install::FAILED_FILE_NOT_MOVED, path.c_str());
    path.assign(path.size(), u'x');  // the caller's text, gone or changed, is not what the box shows
  }
  ASSERT_EQ(report.subjects().count, 1u);
  EXPECT_EQ(SubjectTexts(report), std::vector<Text>{u"C:\\Ωmega\\" + kPair});
  const auto* begin = reinterpret_cast<const char*>(&report);
  const auto* at = reinterpret_cast<const char*>(report.subjects().runs[0].text);
  EXPECT_TRUE(at >= begin && at < begin + sizeof report) << "the run points outside the report";
  static_assert(!std::is_copy_constructible<install::FailureReport>::value &&
                    !std::is_copy_assignable<install::FailureReport>::value,
                "a copy's runs would point into the original");
}

TEST(Report, MarksEveryListedSubjectUpToTheCut) {
  // Many short lines: every one listed has its subject, up to the cut.
  install::FailureReport many;
  for (int i = 0; i < 200; ++i) many.Add(install::FAILED_FILE_NOT_MOVED, u"a");
  const std::string text = many.text();
  const std::string line = std::string("\r\n") + texts::kFailedFileNotMoved + "：";
  size_t lines = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++lines;
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(SubjectTexts(many), std::vector<Text>(lines, u"a"));
  EXPECT_EQ(text.substr(text.size() - kMore.size()), kMore);
}

// The room is the text less the closing line and the terminator: a line that
// takes it to the byte is listed, one a byte longer is not, and the closing
// line after either still fits. A UTF-16 subject takes none of the bytes.
TEST(Report, ALineThatFillsTheRoomToTheByteIsListed) {
  const size_t room = install::FailureReport::kTextSize - 1 - kHeading.size() - kMore.size();
  const std::string opening = std::string("\r\n") + texts::kFailedFileNotMoved + "：";
  const struct {
    const char* name;
    bool wide;          // the subject in UTF-16, the bytes filled by the cause
    std::string cause;  // as it stands in the line, brackets included
    size_t over;        // bytes beyond the room
  } rows[] = {
      {"to the byte", false, "", 0},
      {"a byte over", false, "", 1},
      {"to the byte with a cause", false, "（原因）", 0},
      {"a byte over with a cause", false, "（原因）", 1},
      {"to the byte with a path", true, "（）", 0},
      {"a byte over with a path", true, "（）", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string filler = Repeat('s', room + row.over - opening.size() - row.cause.size());
    const Text path = u"C:\\Renée";
    std::string cause = row.cause.empty() ? "" : "原因";
    install::FailureReport report;
    std::string line;
    if (row.wide) {
      cause = filler;
      report.Add(install::FAILED_FILE_NOT_MOVED, path.c_str(), cause.c_str());
      line = opening + "（" + filler + "）";
    } else {
      report.Add(install::FAILED_FILE_NOT_MOVED, filler.c_str(), cause.c_str());
      line = opening + filler + row.cause;
    }
    report.Add(install::FAILED_FILE_NOT_MOVED, "next");
    if (row.over == 0) {
      ASSERT_EQ(line.size(), room);
      EXPECT_EQ(std::string(report.text()), kHeading + line + kMore);
      EXPECT_EQ(strlen(report.text()), install::FailureReport::kTextSize - 1);
      EXPECT_EQ(SubjectTexts(report), row.wide ? std::vector<Text>{path} : std::vector<Text>{});
    } else {
      EXPECT_EQ(std::string(report.text()), kHeading + kMore);
      EXPECT_TRUE(Subjects(report).empty());
    }
    EXPECT_EQ(report.count(), 2);
  }
}

// The room for UTF-16 subjects is filled to the unit, never past: a path that
// does not fit is left out whole with its line, and so is everything after.
TEST(Report, ASubjectThatFillsItsRoomToTheUnitIsListed) {
  const size_t room = install::FailureReport::kSubjectRoom;
  const struct {
    const char* name;
    size_t second;  // units of the second subject, after one of 2000
    bool listed;
  } rows[] = {
      {"to the unit", room - 2000, true},
      {"a unit over", room - 2000 + 1, false},
      {"a pair over", room - 2000 + 2, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    install::FailureReport report;
    const Text first = Repeat(u'f', 2000);
    // The second ends in a pair, which a cut would part.
    const Text second = Repeat(u's', row.second - 2) + kPair;
    report.Add(install::FAILED_FILE_NOT_MOVED, first.c_str());
    report.Add(install::FAILED_LINK_NOT_WRITTEN, second.c_str());
    report.Add(install::FAILED_TARGET_EMPTY, "");
    const std::string opening = std::string("\r\n") + texts::kFailedFileNotMoved + "：";
    const std::string second_line = std::string("\r\n") + texts::kFailedLinkNotWritten + "：";
    if (row.listed) {
      EXPECT_EQ(SubjectTexts(report), (std::vector<Text>{first, second}));
      EXPECT_EQ(std::string(report.text()), kHeading + opening + second_line + "\r\n" + texts::kFailedTargetEmpty);
    } else {
      EXPECT_EQ(SubjectTexts(report), std::vector<Text>{first});
      EXPECT_EQ(std::string(report.text()), kHeading + opening + kMore);
    }
    EXPECT_EQ(report.count(), 3);
  }
}

TEST(Report, ManyFailuresAreCutAtAWholeLineAndSaySo) {
  install::FailureReport report;
  const Text path = u"C:\\" + Repeat(u'p', 250) + u"\\ソフト" + kPair;
  for (int i = 0; i < 50; ++i) report.Add(install::FAILED_LINK_NOT_WRITTEN, path.c_str(), "原因");
  EXPECT_EQ(report.count(), 50);
  const std::string text = report.text();
  EXPECT_LT(text.size(), install::FailureReport::kTextSize);
  // Every listed line is whole, its path with it.
  const std::string line = std::string("\r\n") + texts::kFailedLinkNotWritten + "：（原因）";
  const size_t lines = SubjectTexts(report).size();
  std::string expected = kHeading;
  for (size_t i = 0; i < lines; ++i) expected += line;
  EXPECT_GT(lines, 0u);
  EXPECT_LT(lines, 50u);
  EXPECT_EQ(text, expected + kMore);
  EXPECT_EQ(SubjectTexts(report), std::vector<Text>(lines, path));
}

std::string Hex(const char* text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char* p = text; *p; ++p) {
    hex += kDigits[static_cast<unsigned char>(*p) >> 4];
    hex += kDigits[static_cast<unsigned char>(*p) & 15];
  }
  return hex;
}

// Every text the installer shows or writes, byte for byte: the run's and the
// boxes' tests compare with these same constants, so a text changed there,
// or sources not turned into code page 932, would pass them all.
TEST(InstallerTexts, AreCodePage932Bytes) {
  // clang-format off
  const struct {
    const char* name;
    const char* text;
    const char* bytes;
  } texts[] = {
      {"kProgramFile", texts::kProgramFile, "4d6f7276616c656e2e657865"},
      {"kCaptionSuffix", texts::kCaptionSuffix, "202d206272616e6e69636b20696e7374616c6c6572"},
      {"kPickerTitle", texts::kPickerTitle, "8343839383588367815b838b90e682f08e7792e882b582c482ad82be82b382a2"},
      {"kStatusPreparing", texts::kStatusPreparing, "8343839383588367815b838b8f8094f59286"},
      {"kStatusFolders", texts::kStatusFolders, "83668342838c834e8367838a8354815b83609286"},
      {"kStatusFiles", texts::kStatusFiles, "8343839383588367815b838b9286"},
      {"kStatusDesktop", texts::kStatusDesktop, "83568387815b8367834a836283678dec90ac9286"},
      {"kStatusStartup", texts::kStatusStartup, "8358835e815b836783418362837682c9936f985e9286"},
      {"kDoneMessage", texts::kDoneMessage,
       "8e6382c182bd817573657475702e657865817682c6817573657475702e696e69817682cd8ded8f9c82b582c489ba82b3"
       "82a2"},
      {"kDoneCaption", texts::kDoneCaption, "8343839383588367815b838b8aae97b9"},
      {"kFailedCaption", texts::kFailedCaption, "8343839383588367815b838b96a28aae97b9"},
      {"kFailedHeading", texts::kFailedHeading, "8e9f82cc8f88979d82f08aae97b982c582ab82dc82b982f182c582b582bd8142"},
      {"kFailedMore", texts::kFailedMore, "82d982a982c982e08aae97b982c582ab82c882a982c182bd8f88979d82aa82a082e882dc82b78142"},
      {"kFailedTargetEmpty", texts::kFailedTargetEmpty,
       "8343839383588367815b838b90e682aa8e7792e882b382ea82c482a282dc82b982f1"},
      {"kFailedTargetTooLong", texts::kFailedTargetTooLong,
       "8343839383588367815b838b90e682cc8370835882aa92b782b782ac82dc82b7"},
      {"kFailedTargetNotCreated", texts::kFailedTargetNotCreated,
       "8343839383588367815b838b90e682cc83748348838b835f815b82f08dec90ac82c582ab82dc82b982f182c582b582bd"},
      {"kFailedTargetIsLink", texts::kFailedTargetIsLink,
       "8343839383588367815b838b90e682cc83748348838b835f815b82aa838a8393834e8169835783838393834e83568387"
       "839382dc82bd82cd83568393837b838a8362834e20838a8393834e816a82cc82bd82df8e67977082c582ab82dc82b982"
       "f1"},
      {"kFailedFileNotMoved", texts::kFailedFileNotMoved,
       "837483408343838b82f088da93ae82c582ab82dc82b982f182c582b582bd"},
      {"kFailedFileSame", texts::kFailedFileSame, "88da93ae8cb382c688da93ae90e682aa93af82b6837483408343838b82c582b7"},
      {"kFailedFileInLink", texts::kFailedFileInLink,
       "838a8393834e8169835783838393834e83568387839382dc82bd82cd83568393837b838a8362834e20838a8393834e81"
       "6a82f08c6f975282b782e98d8096da82cd88da93ae82b582dc82b982f1"},
      {"kFailedProgramRunning", texts::kFailedProgramRunning,
       "81754d6f7276616c656e2e657865817682aa8ec08d73928682cc82bd82df927582ab8ab782a682e782ea82dc82b982f1"
       "82c582b582bd814292ca926d97cc88e682cc204d6f7276616c656e2082cc834183438352839382f08945834e838a8362"
       "834e82b581418381836a8385815b82cc81758f4997b9817682f0834e838a8362834e82b582c482a982e7814181757365"
       "7475702e657865817682f082e082a488ea93788ec08d7382b582c482ad82be82b382a2814281758f4997b9817682f091"
       "4991f082c582ab82c882a28fea8d8782cd814183568358836583808ac7979d8ed282c996e282a28d8782ed82b982c482"
       "ad82be82b382a28142"},
      {"kFailedPathTooLong", texts::kFailedPathTooLong,
       "8370835882aa92b782b782ac82e982bd82df8f88979d82c582ab82dc82b982f182c582b582bd"},
      {"kFailedEntryTooLong", texts::kFailedEntryTooLong,
       "333120836f8343836782f092b482a682e98d8096da82cd93c782dd8d9e82df82dc82b982f1"},
      {"kFailedEntryUnsafe", texts::kFailedEntryUnsafe,
       "8343839383588367815b838b90e682cc8a4f82f08e7782b78d8096da82cd8f88979d82b582dc82b982f1"},
      {"kFailedTooManyEntries", texts::kFailedTooManyEntries,
       "3939392094d482e682e88ce382cc8d8096da82cd93c782dd8d9e82df82dc82b982f1"},
      {"kFailedNoSpecialFolder", texts::kFailedNoSpecialFolder,
       "83568387815b8367834a8362836782f08dec90ac82b782e983748348838b835f815b82aa8ca982c282a982e882dc82b9"
       "82f1"},
      {"kFailedLinkNotWritten", texts::kFailedLinkNotWritten,
       "83568387815b8367834a8362836782f08dec90ac82c582ab82dc82b982f182c582b582bd"},
      {"kFailedEntryNoForm", texts::kFailedEntryNoForm,
       "8e67977082c582ab82c882a295b68e9a82f08adc82de8d8096da82cd8f88979d82c582ab82dc82b982f1"},
      {"kFailedEntryEmpty", texts::kFailedEntryEmpty,
       "817573657475702e696e69817682c5926c82aa8bf382cc8d8096da82cd8f88979d82b582dc82b982f1"},
      {"kFailedEntryTooManyUnits", texts::kFailedEntryTooManyUnits,
       "5554462d31362082c52033312095b68e9a82f092b482a682e98d8096da82cd93c782dd8d9e82df82dc82b982f1"},
      {"kFailedEntryNotInEncoding", texts::kFailedEntryNotInEncoding,
       "817573657475702e696e69817682cc95b68e9a8352815b836882c593c782dd8d9e82df82c882a2959495aa82f08adc82de8d8096da"
       "82cd8e67977082c582ab82dc82b982f1"},
      {"kEncodingUtf8", texts::kEncodingUtf8, "5554462d38"},
      {"kEncodingUtf16Le", texts::kEncodingUtf16Le, "5554462d3136204c45"},
      {"kEncodingUtf16Be", texts::kEncodingUtf16Be, "5554462d3136204245"},
      {"kEncodingCodePage932", texts::kEncodingCodePage932, "835683748367204a495320288352815b8368208379815b83572039333229"},
      {"kLogReadAs", texts::kLogReadAs,
       "817573657475702e696e69817682f02025732082c682b582c493c782dd8d9e82dd82dc82b582bd8142"},
      {"kDefaultPathNotInEncoding", texts::kDefaultPathNotInEncoding,
       "817573657475702e696e69817682cc2044656661756c74506174682082c982cd2025732082c682b582c493c782dd8d9e82df82c882a2"
       "959495aa82aa82a082e982bd82df8e67977082c582ab82dc82b982f181428343839383588367815b838b90e682f08e7792e882b582c4"
       "82ad82be82b382a28142"},
      {"kRefusedCaption", texts::kRefusedCaption, "8343839383588367815b838b90e682f08e67977082c582ab82dc82b982f1"},
      {"kDefaultPathNoForm", texts::kDefaultPathNoForm,
       "817573657475702e696e69817682cc2044656661756c745061746881752573817682c982cd8e67977082c582ab82c882"
       "a295b68e9a82aa8adc82dc82ea82c482a282dc82b781428343839383588367815b838b90e682f08e7792e882b582c482"
       "ad82be82b382a28142"},
      {"kErrorNumber", texts::kErrorNumber, "83478389815b208352815b8368202564"},
  };
  // clang-format on
  for (const auto& t : texts) EXPECT_EQ(Hex(t.text), t.bytes) << t.name;
}

}  // namespace
