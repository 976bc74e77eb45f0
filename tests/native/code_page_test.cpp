// The path and typed-text rules under each code page the programs meet: the
// folder chain, the trailing separator, the extension cut, the entry check
// and the settings fields' 3-byte cut must follow the characters, whatever
// bytes they take. Every text is written here in UTF-8 and turned into the
// code page's bytes by the C library.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "installer/core/rules.h"
#include "scheduler/core/slot_logic.h"
#include "tests/native/code_pages.h"
#include "tests/native/folder_chain.h"

namespace {

std::vector<std::string> AllInCodePage(int codePage, const std::vector<std::string>& texts) {
  std::vector<std::string> converted;
  for (const std::string& text : texts) converted.push_back(InCodePage(codePage, text));
  return converted;
}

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

TEST(CodePages, TheFolderChainFollowsTheCharacters) {
  const struct {
    int codePage;
    std::string folderText;
    std::vector<std::string> folders;
  } cases[] = {
      {932, u8"C:\\濬\\Morvalen", {u8"C:", u8"C:\\濬", u8"C:\\濬\\Morvalen"}},
      {932, u8"C:\\ソフト\\濬", {u8"C:", u8"C:\\ソフト", u8"C:\\ソフト\\濬"}},
      {936, u8"C:\\程序\\软件\\Morvalen", {u8"C:", u8"C:\\程序", u8"C:\\程序\\软件", u8"C:\\程序\\软件\\Morvalen"}},
      {936, u8"C:\\程序\\誠", {u8"C:", u8"C:\\程序", u8"C:\\程序\\誠"}},
      {949, u8"C:\\자료\\폴더\\Morvalen", {u8"C:", u8"C:\\자료", u8"C:\\자료\\폴더", u8"C:\\자료\\폴더\\Morvalen"}},
      {1252, u8"C:\\Apps\\Café\\Morvalen", {u8"C:", u8"C:\\Apps", u8"C:\\Apps\\Café", u8"C:\\Apps\\Café\\Morvalen"}},
      {1252, u8"C:\\Apps\\Café", {u8"C:", u8"C:\\Apps", u8"C:\\Apps\\Café"}},
      {65001, u8"C:\\Apps\\Café\\Morvalen", {u8"C:", u8"C:\\Apps", u8"C:\\Apps\\Café", u8"C:\\Apps\\Café\\Morvalen"}},
      {65001, u8"C:\\日本語\\𠀋", {u8"C:", u8"C:\\日本語", u8"C:\\日本語\\𠀋"}},
      {65001, u8"C:\\𠀋\\語\\", {u8"C:", u8"C:\\𠀋", u8"C:\\𠀋\\語"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.folderText);
    EXPECT_EQ(Chain(RuleOf(c.codePage), InCodePage(c.codePage, c.folderText)), AllInCodePage(c.codePage, c.folders));
  }
}

// A folder text cut inside its last character (the profile read and the
// field both cut at a byte count) loses that character rather than taking
// the appended separator into it.
TEST(CodePages, ACutLastCharacterIsDropped) {
  // clang-format off
  const struct {
    int codePage;
    std::string text;
    std::string path;
  } cases[] = {
      {932, "C:\\a\xE0", "C:\\a\\"},
      {936, "C:\\a\xD0", "C:\\a\\"},
      {1252, "C:\\a\xE0", "C:\\a\xE0\\"},  // a character of its own there
      {65001, "C:\\a\xE8\xAA", "C:\\a\\"},
      {65001, "C:\\a\xF0\xA0\x80", "C:\\a\\"},
      {65001, "C:\\a\xFF", "C:\\a\xFF\\"},  // no character at all, but not a cut one
  };
  // clang-format on
  for (const auto& c : cases) {
    NoAbsolute none;
    install::TargetPath target;
    ASSERT_EQ(install::NormaliseTargetPath(RuleOf(c.codePage), c.text.c_str(), none, target), install::TARGET_OK);
    EXPECT_EQ(std::string(target.path), c.path) << c.codePage;
    EXPECT_EQ(target.length, static_cast<int32_t>(c.path.size())) << c.codePage;
  }
}

// A folder's part loses its trailing blanks and full stops as whole
// characters: where a lead byte takes a blank as its second byte, the blank
// stays, or the appended backslash would become that lead byte's partner.
TEST(CodePages, TrailingBlanksGoOnlyAsWholeCharacters) {
  // clang-format off
  const struct {
    int codePage;
    std::string text;
    std::string path;
  } cases[] = {
      {936, "C:\\a\xAE ", "C:\\a\xAE \\"},
      {932, "C:\\a\x81 .", "C:\\a\x81 \\"},
      {932, "C:\\a\x81 \\b", "C:\\a\x81 \\b\\"},
      {1252, "C:\\a\xAE ", "C:\\a\xAE\\"},
      {65001, "C:\\a\xC3\xA9. ", "C:\\a\xC3\xA9\\"},
  };
  // clang-format on
  for (const auto& c : cases) {
    NoAbsolute none;
    install::TargetPath target;
    ASSERT_EQ(install::NormaliseTargetPath(RuleOf(c.codePage), c.text.c_str(), none, target), install::TARGET_OK);
    EXPECT_EQ(std::string(target.path), c.path) << c.codePage;
  }
}

TEST(CodePages, ShortcutNamesLoseTheirExtensionOnly) {
  const struct {
    int codePage;
    std::string folder;
    std::string entry;
    std::string link;
  } cases[] = {
      {932, u8"C:\\濬", u8"濬.exe", u8"C:\\濬\\濬.lnk"},
      {936, u8"C:\\程序\\誠", u8"程序.exe", u8"C:\\程序\\誠\\程序.lnk"},
      {949, u8"C:\\자료", u8"자료.exe", u8"C:\\자료\\자료.lnk"},
      {1252, u8"C:\\Café", u8"Café.exe", u8"C:\\Café\\Café.lnk"},
      {65001, u8"C:\\語", u8"𠀋語.exe", u8"C:\\語\\𠀋語.lnk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const std::string target = InCodePage(c.codePage, u8"C:\\Apps\\");
    install::ShortcutPaths paths;
    ASSERT_EQ(install::FormShortcut(RuleOf(c.codePage), target.c_str(), InCodePage(c.codePage, c.folder).c_str(),
                                    InCodePage(c.codePage, c.entry).c_str(), paths),
              install::SHORTCUT_OK);
    EXPECT_EQ(std::string(paths.linkPath), InCodePage(c.codePage, c.link));
    EXPECT_EQ(std::string(paths.linkTarget), target + InCodePage(c.codePage, c.entry));
  }
}

TEST(CodePages, AnEntryIsCheckedCharacterByCharacter) {
  // clang-format off
  const struct {
    int codePage;
    std::string entry;
    bool inside;
  } cases[] = {
      {932, u8"濬..", true},  // 0x5C inside 濬 starts no part of dots
      {932, u8"濬\\..", false},
      {936, u8"誠..", true},
      {936, u8"程序:x", false},  // a stream colon after 序
      {949, u8"자료:x", false},
      {1252, u8"Café:x", false},
      {1252, u8"Café\\..", false},
      {65001, u8"語:x", false},
      {65001, u8"𠀋\\..", false},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(install::IsEntryInsideTarget(RuleOf(c.codePage), InCodePage(c.codePage, c.entry).c_str()), c.inside)
        << c.codePage << " " << c.entry;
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
