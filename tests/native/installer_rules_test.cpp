#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "tests/native/code_pages.h"
#include "tests/native/folder_chain.h"

namespace {

using install::kPathSize;

const CharRule kCp932 = CharRule::CodePage932();

// ソ is 0x83 0x5C in code page 932: its second byte is a backslash.
const char kSo[] = "\x83\x5C";
const char kSoft[] = "\x83\x5C\x83\x74\x83\x67";  // ソフト

std::string Repeat(char c, size_t count) { return std::string(count, c); }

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
using Answers = std::map<std::string, std::string>;

class FakeAbsolute : public install::AbsolutePathMaker {
 public:
  explicit FakeAbsolute(std::map<std::string, std::string> answers) : answers_(std::move(answers)) {}
  bool MakeAbsolute(const char* text, char (&absolute)[kPathSize]) override {
    asked.push_back(text);
    memset(absolute, 0, sizeof absolute);
    auto found = answers_.find(text);
    if (found == answers_.end() || found->second.size() > install::kMaxPathLength) return false;
    memcpy(absolute, found->second.data(), found->second.size());
    return true;
  }
  std::vector<std::string> asked;

 private:
  std::map<std::string, std::string> answers_;
};

TEST(TargetPath, NormalisesByTheRule) {
  FakeAbsolute absolute(Answers{{".\\app", "C:\\work\\app"},
                                {"..\\x\\", "C:\\x\\"},
                                {".", "C:\\work"},
                                {"inst", "C:\\work\\inst"},
                                {"\\top", "C:\\top"},
                                {"x", "C:\\work\\x"},
                                {"D:sub", "D:\\d-work\\sub"},
                                {"C:/a/b", "C:\\a\\b"}});
  const struct {
    std::string text;
    std::string path;
    int32_t start;
  } cases[] = {
      {"C:\\Program Files\\App", "C:\\Program Files\\App\\", 0},
      {"C:\\Program Files\\App\\", "C:\\Program Files\\App\\", 0},
      {"\\\\srv\\share\\dir", "\\\\srv\\share\\dir\\", 2},
      {".\\app", "C:\\work\\app\\", 0},
      {"..\\x\\", "C:\\x\\", 0},
      {".", "C:\\work\\", 0},
      // Relative to the current directory or drive: made absolute.
      {"inst", "C:\\work\\inst\\", 0},
      {"\\top", "C:\\top\\", 0},
      {"x", "C:\\work\\x\\", 0},
      {"D:sub", "D:\\d-work\\sub\\", 0},
      {"C:/a/b", "C:/a/b\\", 0},  // from a drive's root, forward slashes and all
      // Each part as Windows names it: without the blanks and full stops it
      // ends in; "." and ".." stay for the system to resolve.
      {"C:\\x ", "C:\\x\\", 0},
      {"C:\\x \\", "C:\\x\\", 0},
      {"C:\\a. .\\b..\\c", "C:\\a\\b\\c\\", 0},
      {"C:\\a\\..\\b\\.\\c", "C:\\a\\..\\b\\.\\c\\", 0},
      {"C:\\ lead", "C:\\ lead\\", 0},
      {"\\\\srv \\share.\\d ", "\\\\srv\\share\\d\\", 2},
      {std::string("C:\\") + kSo + " .", std::string("C:\\") + kSo + "\\", 0},
      // The last byte 0x5C is the second half of ソ, not a separator.
      {std::string("C:\\") + kSo, std::string("C:\\") + kSo + "\\", 0},
      {std::string("C:\\") + kSo + "\\", std::string("C:\\") + kSo + "\\", 0},
      // A lead byte cut off from its second half is dropped, so that the
      // appended backslash stays a separator.
      {"C:\\App\x8A", "C:\\App\\", 0},
      {std::string("C:\\") + kSo + "\x83", std::string("C:\\") + kSo + "\\", 0},
  };
  for (const auto& c : cases) {
    install::TargetPath target;
    ASSERT_EQ(install::NormaliseTargetPath(kCp932, c.text.c_str(), absolute, target), install::TARGET_OK) << c.text;
    EXPECT_EQ(std::string(target.path), c.path) << c.text;
    EXPECT_EQ(target.length, static_cast<int32_t>(c.path.size())) << c.text;
    EXPECT_EQ(target.start, c.start) << c.text;
  }
  // Only relative texts are made absolute.
  EXPECT_EQ(absolute.asked, (std::vector<std::string>{".\\app", "..\\x\\", ".", "inst", "\\top", "x", "D:sub"}));
}

TEST(TargetPath, TheExamplesLengths) {
  FakeAbsolute absolute(Answers{{".\\app", "C:\\work\\app"}});
  // clang-format off
  const struct {
    const char* text;
    int32_t length;
  } cases[] = {{"C:\\Program Files\\App", 21}, {"C:\\Program Files\\App\\", 21}, {"\\\\srv\\share\\dir", 16},
               {".\\app", 12}};
  // clang-format on
  for (const auto& c : cases) {
    install::TargetPath target;
    install::NormaliseTargetPath(kCp932, c.text, absolute, target);
    EXPECT_EQ(target.length, c.length) << c.text;
  }
}

TEST(TargetPath, RefusesWhatHasNoTargetOrDoesNotFit) {
  FakeAbsolute absolute(Answers{{".\\long", "C:\\" + Repeat('a', 256)},  // 259 bytes, no room for the backslash
                                {".\\fits", "C:\\" + Repeat('a', 255)},  // 258 bytes
                                {".\\empty", ""},
                                {".\\huge", "C:\\" + Repeat('a', 300)}});  // fails to fit
  const struct {
    std::string text;
    install::TargetResult result;
  } cases[] = {
      {"", install::TARGET_EMPTY},
      {".\\empty", install::TARGET_EMPTY},
      {"C:\\" + Repeat('a', 256), install::TARGET_TOO_LONG},
      {"C:\\" + Repeat('a', 255) + "\\", install::TARGET_OK},
      {"C:\\" + Repeat('a', 255), install::TARGET_OK},
      {"C:\\" + Repeat('a', 257), install::TARGET_TOO_LONG},
      {"C:\\" + Repeat('a', 1000) + "\\", install::TARGET_TOO_LONG},
      // Trimmed to fit: Windows makes the folder without its blanks.
      {"C:\\" + Repeat('a', 254) + "  ", install::TARGET_OK},
      // A part with nothing but full stops and blanks names no folder.
      {"C:\\a\\ \\b", install::TARGET_BLANK_PART},
      {"C:\\a\\...", install::TARGET_BLANK_PART},
      {"C:\\a\\. .\\", install::TARGET_BLANK_PART},
      {"\\\\srv\\ \\x", install::TARGET_BLANK_PART},
      // A relative text the system cannot make absolute within a path.
      {Repeat('a', 258), install::TARGET_TOO_LONG},
      {".\\long", install::TARGET_TOO_LONG},
      {".\\fits", install::TARGET_OK},
      {".\\huge", install::TARGET_TOO_LONG},
      {".\\unknown", install::TARGET_TOO_LONG},
      // 257 bytes ending in ソ: the 0x5C is no backslash, and one more byte fits.
      {"C:\\" + Repeat('a', 252) + kSo, install::TARGET_OK},
      {"C:\\" + Repeat('a', 254) + kSo, install::TARGET_TOO_LONG},
      {"C:\\\x8A", install::TARGET_OK},
  };
  for (const auto& c : cases) {
    install::TargetPath target;
    memset(&target, 0x7F, sizeof target);
    const install::TargetResult result = install::NormaliseTargetPath(kCp932, c.text.c_str(), absolute, target);
    EXPECT_EQ(result, c.result) << c.text.size() << " " << c.text.substr(0, 10);
    if (result == install::TARGET_OK) {
      EXPECT_TRUE(install::EndsWithBackslash(kCp932, target.path));
      EXPECT_LE(target.length, static_cast<int32_t>(install::kMaxPathLength));
      EXPECT_EQ(target.path[target.length], '\0');
    } else {
      EXPECT_EQ(target.path[0], '\0') << "a refused path is left empty";
      EXPECT_EQ(target.length, 0);
    }
  }
}

TEST(FolderChain, CreatesEveryPrefixDownToTheTarget) {
  const struct {
    std::string text;
    std::vector<std::string> folders;
  } cases[] = {
      {"C:\\Program Files\\App", {"C:", "C:\\Program Files", "C:\\Program Files\\App"}},
      {"C:\\Program Files\\App\\", {"C:", "C:\\Program Files", "C:\\Program Files\\App"}},
      {"\\\\srv\\share\\dir", {"\\\\srv", "\\\\srv\\share", "\\\\srv\\share\\dir"}},
      {"C:/a/b", {"C:/a/b"}},  // forward slashes do not separate
      {"C:\\x \\y.", {"C:", "C:\\x", "C:\\x\\y"}},
      {"C:\\\\a", {"C:", "C:\\", "C:\\\\a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Chain(kCp932, c.text), c.folders) << c.text;
}

TEST(FolderChain, StepsOverDoubleByteCharacters) {
  const std::string soft = kSoft;
  EXPECT_EQ(Chain(kCp932, "C:\\" + soft + "\\App"),
            (std::vector<std::string>{"C:", "C:\\" + soft, "C:\\" + soft + "\\App"}));
  // A folder name ending in ソ, whose last byte is 0x5C.
  const std::string so = kSo;
  EXPECT_EQ(Chain(kCp932, "C:\\" + so + "\\" + so),
            (std::vector<std::string>{"C:", "C:\\" + so, "C:\\" + so + "\\" + so}));
  // Half-width katakana are single bytes: ｿ is 0xBF.
  EXPECT_EQ(Chain(kCp932, "C:\\\xBF\\x"), (std::vector<std::string>{"C:", "C:\\\xBF", "C:\\\xBF\\x"}));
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
    std::string entry;
    bool inside;
  } cases[] = {
      {"tool.exe", true},         {"readme", true},          {"a.b.c", true},
      {"data\\tool.dat", true},   {"", true},                {"...x", true},
      {"x..", true},              {std::string(kSoft) + ".txt", true},
      {std::string(kSo) + "\\a", true},  // the second half of ソ is no separator
      {"..\\secret.txt", false},  {"a\\..\\..\\b", false},   {"..", false},
      {".", false},               {"a\\.", false},           {"a/../b", false},
      {"\\Windows\\win.ini", false}, {"/etc", false},        {"C:\\boot.ini", false},
      {"C:tool.exe", false},      {"tool.exe:stream", false}, {"\\\\srv\\share\\x", false},
      {". .", false},             {"a\\ ..\\b", false},      {"NUL", false},
      {"con", false},             {"aux.txt", false},        {"sub\\COM1", false},
      {"lpt9.log", false},        {"console", true},         {"com0", false},
      {"LPT0.txt", false},        {"nul .txt", false},       {"com1  .log", false},
      {"nul1", true},             {"com10", true},           {"lpt", true},
      {"COM\xB9", true},  // ｹ, a half-width katakana here, is no digit
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(install::IsEntryInsideTarget(kCp932, c.entry.c_str()), c.inside) << c.entry;
}

// The rule of a code page with its superscript digits as the C library's
// converter writes them, none where it lacks them.
CharRule RuleWithSuperscripts(int codePage) {
  std::string forms[3];
  const char* digits[] = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  for (int i = 0; i < 3; ++i) {
    forms[i] = InCodePage(codePage, digits[i]);
    if (forms[i][0] == '<') forms[i].clear();
  }
  return RuleOf(codePage).WithSuperscriptDigits(forms[0].c_str(), forms[1].c_str(), forms[2].c_str());
}

TEST(Entry, SuperscriptPortNumbersAreDevicesWhereTheCodePageHoldsThem) {
  // clang-format off
  const struct {
    const char* utf8;
    bool inside;
  } cases[] = {  // UTF-8, as the converter takes them
      {"COM\xC2\xB9", false}, {"com\xC2\xB2.txt", false}, {"LPT\xC2\xB3", false}, {"sub\\lpt\xC2\xB9 .log", false},
      {"COM\xE2\x81\xB4", true},  // no superscript four among the ports
      {"com1", false}, {"com1x", true},  // in every code page
      {"COM\xC2\xB9\xC2\xB9", true}, {"CON\xC2\xB9", true}, {"COM\xEF\xBD\xB9", true}, {"LPT\xEF\xBD\xB2", true},
  };
  // clang-format on
  for (const int codePage : kCodePages) {
    const CharRule rule = RuleWithSuperscripts(codePage);
    int compared = 0;
    for (const auto& c : cases) {
      const std::string entry = InCodePage(codePage, c.utf8);
      if (entry[0] == '<') continue;
      ++compared;
      EXPECT_EQ(install::IsEntryInsideTarget(rule, entry.c_str()), c.inside) << codePage << " " << c.utf8;
    }
    EXPECT_GT(compared, 0) << codePage;
  }
  // The bytes each code page gives: 1252 and UTF-8 hold the digits, 932
  // reads the same bytes as katakana, whose names are files.
  EXPECT_FALSE(install::IsEntryInsideTarget(RuleWithSuperscripts(1252), "COM\xB9"));
  EXPECT_FALSE(install::IsEntryInsideTarget(RuleWithSuperscripts(65001), "LPT\xC2\xB2"));
  EXPECT_TRUE(install::IsEntryInsideTarget(RuleWithSuperscripts(932), "COM\xB9"));
  EXPECT_TRUE(install::IsEntryInsideTarget(RuleWithSuperscripts(932), "LPT\xB2.txt"));
}

TEST(Join, RefusesWhatDoesNotFit) {
  const std::string folder = "C:\\" + Repeat('f', 200) + "\\";  // 204 bytes
  const struct {
    std::string name;
    bool joined;
  } cases[] = {{Repeat('n', 55), true}, {Repeat('n', 56), false}, {"", true}, {Repeat('n', 1000), false}};
  for (const auto& c : cases) {
    char path[kPathSize];
    memset(path, 'x', sizeof path);
    EXPECT_EQ(install::JoinPath(folder.c_str(), c.name.c_str(), path), c.joined) << c.name.size();
    EXPECT_EQ(std::string(path), c.joined ? folder + c.name : "") << c.name.size();
  }
}

TEST(Extension, LastOneIsCutAsTheShellDoes) {
  // clang-format off
  const struct {
    std::string name;
    std::string cut;
  } cases[] = {
      {"tool.exe", "tool"},  {"readme", "readme"}, {"a.b.c", "a.b"},     {".hidden", ""},
      {"tool.", "tool"},     {"a.b c", "a.b c"},   {"a b.c", "a b"},     {"dir.x\\file", "dir.x\\file"},
      {"dir\\f.txt", "dir\\f"}, {"", ""},
      {std::string(kSoft) + ".exe", kSoft},
  };
  // clang-format on
  for (const auto& c : cases) {
    char name[kPathSize] = {};
    memcpy(name, c.name.data(), c.name.size());
    install::RemoveLastExtension(kCp932, name);
    EXPECT_EQ(std::string(name), c.cut) << c.name;
  }
}

// 表 is 0x95 0x5C: a scan byte by byte would take its second byte for a
// separator and keep the extension before it.
TEST(Extension, ASecondByteOfBackslashIsNoSeparator) {
  const std::string kHyo = "\x95\x5C";  // 表
  // clang-format off
  const struct {
    std::string name;
    std::string cut;
  } cases[] = {
      {"x." + kHyo, "x"},
      {"x." + std::string(kSoft), "x"},
      {"a.b" + kHyo + "c", "a"},
      {kHyo + "." + kHyo, kHyo},
      {kHyo + "\\x.txt", kHyo + "\\x"},
  };
  // clang-format on
  for (const auto& c : cases) {
    char name[kPathSize] = {};
    memcpy(name, c.name.data(), c.name.size());
    install::RemoveLastExtension(kCp932, name);
    EXPECT_EQ(std::string(name), c.cut) << c.name;
  }
  install::ShortcutPaths paths;
  ASSERT_EQ(install::FormShortcut(kCp932, "C:\\T\\", "C:\\D", ("x." + kHyo).c_str(), paths), install::SHORTCUT_OK);
  EXPECT_STREQ(paths.linkPath, "C:\\D\\x.lnk");
  EXPECT_EQ(std::string(paths.linkTarget), "C:\\T\\x." + kHyo);
}

TEST(Shortcut, LinkPathAndTargetOfAnEntry) {
  const struct {
    const char* folder;
    const char* entry;
    const char* link;
    const char* target;
  } cases[] = {
      {"C:\\Users\\u\\Desktop", "tool.exe", "C:\\Users\\u\\Desktop\\tool.lnk", "C:\\Apps\\Tool\\tool.exe"},
      {"C:\\Users\\u\\Desktop\\", "tool.exe", "C:\\Users\\u\\Desktop\\tool.lnk", "C:\\Apps\\Tool\\tool.exe"},
      {"C:\\Users\\u\\Desktop", "readme", "C:\\Users\\u\\Desktop\\readme.lnk", "C:\\Apps\\Tool\\readme"},
      {"C:\\Users\\u\\Desktop", "a.b.c", "C:\\Users\\u\\Desktop\\a.b.lnk", "C:\\Apps\\Tool\\a.b.c"},
      // The empty entry: a link named ".lnk" to the target folder itself.
      {"C:\\Startup", "", "C:\\Startup\\.lnk", "C:\\Apps\\Tool\\"},
      // A folder ending in ソ gets its backslash.
      {"C:\\\x83\x5C", "t.exe", "C:\\\x83\x5C\\t.lnk", "C:\\Apps\\Tool\\t.exe"},
  };
  for (const auto& c : cases) {
    install::ShortcutPaths paths;
    ASSERT_EQ(install::FormShortcut(kCp932, "C:\\Apps\\Tool\\", c.folder, c.entry, paths), install::SHORTCUT_OK)
        << c.entry;
    EXPECT_STREQ(paths.linkPath, c.link);
    EXPECT_STREQ(paths.linkTarget, c.target);
  }
}

TEST(Shortcut, RefusesAMissingFolderAndPathsThatDoNotFit) {
  const std::string longTarget = "C:\\" + Repeat('t', 230) + "\\";  // 234 bytes
  const std::string longFolder = "C:\\" + Repeat('d', 250);         // 253 bytes, 254 with the backslash
  // clang-format off
  const struct {
    std::string target, folder, entry;
    install::ShortcutResult result;
  } cases[] = {
      {"C:\\A\\", "", "tool.exe", install::SHORTCUT_NO_FOLDER},
      {longTarget, "C:\\D", Repeat('e', 25), install::SHORTCUT_OK},
      {longTarget, "C:\\D", Repeat('e', 26), install::SHORTCUT_TOO_LONG},  // link target 260
      {"C:\\A\\", longFolder, "a.exe", install::SHORTCUT_OK},               // 254 + "a.lnk" = 259
      {"C:\\A\\", longFolder, "ab.exe", install::SHORTCUT_TOO_LONG},        // 260
      {"C:\\A\\", "C:\\" + Repeat('d', 256), "a", install::SHORTCUT_TOO_LONG},  // no room for the backslash
      {"C:\\A\\", "C:\\" + Repeat('d', 400), "a", install::SHORTCUT_TOO_LONG},
  };
  // clang-format on
  for (const auto& c : cases) {
    install::ShortcutPaths paths;
    memset(&paths, 'x', sizeof paths);
    const install::ShortcutResult result =
        install::FormShortcut(kCp932, c.target.c_str(), c.folder.c_str(), c.entry.c_str(), paths);
    EXPECT_EQ(result, c.result) << c.folder.size() << " " << c.entry;
    if (result == install::SHORTCUT_OK) {
      EXPECT_LE(strlen(paths.linkPath), install::kMaxPathLength);
      EXPECT_LE(strlen(paths.linkTarget), install::kMaxPathLength);
    } else {
      EXPECT_STREQ(paths.linkPath, "");
      EXPECT_STREQ(paths.linkTarget, "");
    }
  }
}

TEST(Report, ListsEachFailureUnderTheHeading) {
  install::FailureReport report;
  EXPECT_TRUE(report.empty());
  report.Add(install::FAILED_FILE_NOT_MOVED, "tool.exe");
  report.Add(install::FAILED_TARGET_EMPTY, "");
  report.Add(install::FAILED_LINK_NOT_WRITTEN, "C:\\D\\tool.lnk");
  EXPECT_EQ(report.count(), 3);
  EXPECT_EQ(std::string(report.text()), std::string(texts::kFailedHeading) + "\r\n\r\n" + texts::kFailedFileNotMoved +
                                            "：tool.exe\r\n" + texts::kFailedTargetEmpty + "\r\n" +
                                            texts::kFailedLinkNotWritten + "：C:\\D\\tool.lnk");
}

// The subjects are the paths and names the run used, in the system's code
// page: the box shows each from there, the rest from 932.
std::vector<std::string> MarkedSubjects(const install::FailureReport& report) {
  std::vector<std::string> subjects;
  const SystemTextRuns& runs = report.paths();
  for (size_t i = 0; i < runs.count; ++i)
    subjects.emplace_back(report.text() + runs.runs[i].start, runs.runs[i].length);
  return subjects;
}

TEST(Report, MarksEverySubjectAndNothingElse) {
  install::FailureReport report;
  report.Add(install::FAILED_FILE_NOT_MOVED, "tool.exe");
  report.Add(install::FAILED_TARGET_EMPTY, "");
  report.Add(install::FAILED_LINK_NOT_WRITTEN, "C:\\Caf\xe9\\tool.lnk");
  EXPECT_EQ(MarkedSubjects(report), (std::vector<std::string>{"tool.exe", "C:\\Caf\xe9\\tool.lnk"}));

  // Many short lines: every one listed has its subject marked, up to the cut.
  install::FailureReport many;
  for (int i = 0; i < 200; ++i) many.Add(install::FAILED_FILE_NOT_MOVED, "a");
  const std::string text = many.text();
  const std::string line = std::string("\r\n") + texts::kFailedFileNotMoved + "：a";
  size_t lines = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++lines;
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(MarkedSubjects(many).size(), lines);
  EXPECT_NE(text.find(texts::kFailedMore), std::string::npos);
}

// The room is the text less the closing line and the terminator: a line that
// takes it to the byte is listed, one a byte longer is not, and the closing
// line after either still fits.
TEST(Report, ALineThatFillsTheRoomToTheByteIsListed) {
  const std::string heading = std::string(texts::kFailedHeading) + "\r\n";
  const std::string more = std::string("\r\n") + texts::kFailedMore;
  const size_t room = install::FailureReport::kTextSize - 1 - heading.size() - more.size();
  const std::string opening = std::string("\r\n") + texts::kFailedFileNotMoved + "：";
  const struct {
    const char* name;
    std::string cause;  // as it stands in the line, brackets included
    size_t over;        // bytes beyond the room
  } rows[] = {
      {"to the byte", "", 0},
      {"a byte over", "", 1},
      {"to the byte with a cause", "（原因）", 0},
      {"a byte over with a cause", "（原因）", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string subject = Repeat('s', room + row.over - opening.size() - row.cause.size());
    const std::string cause = row.cause.empty() ? "" : "原因";
    install::FailureReport report;
    report.Add(install::FAILED_FILE_NOT_MOVED, subject.c_str(), cause.c_str());
    report.Add(install::FAILED_FILE_NOT_MOVED, "next");
    const std::string line = opening + subject + row.cause;
    if (row.over == 0) {
      ASSERT_EQ(line.size(), room);
      EXPECT_EQ(std::string(report.text()), heading + line + more);
      EXPECT_EQ(strlen(report.text()), install::FailureReport::kTextSize - 1);
      EXPECT_EQ(MarkedSubjects(report), std::vector<std::string>{subject});
    } else {
      EXPECT_EQ(std::string(report.text()), heading + more);
      EXPECT_TRUE(MarkedSubjects(report).empty());
    }
    EXPECT_EQ(report.count(), 2);
  }
}

TEST(Report, ManyFailuresAreCutAtAWholeLineAndSaySo) {
  install::FailureReport report;
  const std::string path = "C:\\" + Repeat('p', 250) + "\\" + kSoft;
  for (int i = 0; i < 50; ++i) report.Add(install::FAILED_LINK_NOT_WRITTEN, path.c_str());
  EXPECT_EQ(report.count(), 50);
  const std::string text = report.text();
  EXPECT_LT(text.size(), install::FailureReport::kTextSize);
  const std::string more = std::string("\r\n") + texts::kFailedMore;
  ASSERT_GE(text.size(), more.size());
  EXPECT_EQ(text.substr(text.size() - more.size()), more);
  // Every listed line is whole.
  const std::string line = std::string("\r\n") + texts::kFailedLinkNotWritten + "：" + path;
  size_t lines = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++lines;
  const std::string expected = std::string(texts::kFailedHeading) + "\r\n" + [&] {
    std::string all;
    for (size_t i = 0; i < lines; ++i) all += line;
    return all;
  }() + more;
  EXPECT_GT(lines, 0u);
  EXPECT_LT(lines, 50u);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(MarkedSubjects(report), std::vector<std::string>(lines, path));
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
      {"kFailedHeading", texts::kFailedHeading, "8e9f82cc8f88979d82aa82c582ab82dc82b982f182c582b582bd8142"},
      {"kFailedMore", texts::kFailedMore, "82d982a982c982e082c582ab82c882a982c182bd8f88979d82aa82a082e882dc82b78142"},
      {"kFailedTargetEmpty", texts::kFailedTargetEmpty,
       "8343839383588367815b838b90e682aa8e7792e882b382ea82c482a282dc82b982f1"},
      {"kFailedTargetTooLong", texts::kFailedTargetTooLong,
       "8343839383588367815b838b90e682cc8370835882aa92b782b782ac82dc82b7"},
      {"kFailedTargetNotInCodePage", texts::kFailedTargetNotInCodePage,
       "8343839383588367815b838b90e682c982b182cc835683588365838082c58e6782a682c882a295b68e9a82aa82a082e8"
       "82dc82b7"},
      {"kFailedTargetNotCreated", texts::kFailedTargetNotCreated,
       "8343839383588367815b838b90e682cc83748348838b835f82f08dec90ac82c582ab82dc82b982f182c582b582bd"},
      {"kFailedTargetIsLink", texts::kFailedTargetIsLink,
       "8343839383588367815b838b90e682cc83748348838b835f82aa838a8393834e8169835783838393834e835683878393"
       "82e283568393837b838a8362834e838a8393834e816a82cc82bd82df8e6782a682dc82b982f1"},
      {"kFailedFileNotMoved", texts::kFailedFileNotMoved,
       "837483408343838b82f088da93ae82c582ab82dc82b982f182c582b582bd"},
      {"kFailedFileSame", texts::kFailedFileSame, "88da93ae8cb382c688da93ae90e682aa93af82b6837483408343838b82c582b7"},
      {"kFailedFileInLink", texts::kFailedFileInLink,
       "838a8393834e8169835783838393834e83568387839382e283568393837b838a8362834e838a8393834e816a82f092ca"
       "82e98d8096da82cd88da93ae82b582dc82b982f1"},
      {"kFailedProgramRunning", texts::kFailedProgramRunning,
       "4d6f7276616c656e2e65786582aa8ec08d73928682cc82bd82df927582ab8ab782a682e782ea82dc82b982f182c582b5"
       "82bd8142835e8358834e8367838c834382cc834183438352839382f08945834e838a8362834e82b581418381836a8385"
       "815b82cc81758f4997b9817682c54d6f7276616c656e82f08f4997b982b582c482a982e78141736574757082f082e082"
       "a488ea93788ec08d7382b582c482ad82be82b382a2"},
      {"kFailedPathTooLong", texts::kFailedPathTooLong,
       "8370835882aa92b782b782ac82e982bd82df8f88979d82c582ab82dc82b982f182c582b582bd"},
      {"kFailedEntryTooLong", texts::kFailedEntryTooLong,
       "3331836f8343836782f092b482a682e98d8096da82cd93c782df82dc82b982f1"},
      {"kFailedEntryUnsafe", texts::kFailedEntryUnsafe,
       "8343839383588367815b838b90e682cc8a4f82f08e7782b78d8096da82cd8f88979d82b582dc82b982f1"},
      {"kFailedTooManyEntries", texts::kFailedTooManyEntries,
       "39393994d482e682e88ce382cc8d8096da82cd93c782df82dc82b982f1"},
      {"kFailedNoSpecialFolder", texts::kFailedNoSpecialFolder,
       "83568387815b8367834a8362836782cc927582ab8fea8f8a82aa8ca982c282a982e882dc82b982f1"},
      {"kFailedLinkNotWritten", texts::kFailedLinkNotWritten,
       "83568387815b8367834a8362836782f08dec90ac82c582ab82dc82b982f182c582b582bd"},
      {"kFailedEntryNoForm", texts::kFailedEntryNoForm,
       "82b182cc2057696e646f77732082cc95b68e9a8352815b836882c5955c82b982c882a28d8096da82cd8e6782a682dc82"
       "b982f1"},
      {"kRefusedCaption", texts::kRefusedCaption, "8343839383588367815b838b90e682f08e6782a682dc82b982f1"},
      {"kDefaultPathNoForm", texts::kDefaultPathNoForm,
       "73657475702e696e692082cc2044656661756c745061746881752573817682cd82b182cc2057696e646f77732082cc95"
       "b68e9a8352815b836882c5955c82b982c882a282bd82df8e6782a682dc82b982f181428343839383588367815b838b90"
       "e682f08e7792e882b582c482ad82be82b382a28142"},
      {"kPickedNoForm", texts::kPickedNoForm,
       "914982f182be83748348838b835f82cc96bc914f82c982cd82b182cc2057696e646f77732082cc95b68e9a8352815b83"
       "6882c5955c82b982c882a295b68e9a82aa82a082e982bd82df8e6782a682dc82b982f18142"},
      {"kPickedTooLong", texts::kPickedTooLong,
       "914982f182be83748348838b835f82cc8370835882aa92b782b782ac82e982bd82df8e6782a682dc82b982f18142"},
      {"kErrorNumber", texts::kErrorNumber, "83478389815b94d48d86202564"},
  };
  // clang-format on
  for (const auto& t : texts) EXPECT_EQ(Hex(t.text), t.bytes) << t.name;
}

}  // namespace
