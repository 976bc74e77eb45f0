// The installer's guards and its command line, without a window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/core/command_line.h"
#include "installer/core/guards.h"
#include "installer/core/report.h"
#include "installer/core/texts.h"

namespace {

using Text = std::u16string;

TEST(EntryParts, EveryFolderOnTheWayThenTheWholeEntry) {
  const struct {
    Text entry;
    std::vector<size_t> ends;
  } cases[] = {
      {u"tool.exe", {8}},
      {u"sub\\x.txt", {3, 9}},
      {u"a/b\\c", {1, 3, 5}},
      {u"a\\\\b", {1, 4}},
      {u"a\\", {1}},
      {u"", {}},
      // Lengths are units: a surrogate pair counts two.
      {u"日本\\語.txt", {2, 8}},
      {u"\U0001F600\\x", {2, 4}},
      // Units whose bytes are 0x5C or 0x2F, and the full-width solidi, are
      // no separators.
      {u"\u5C5C\\x", {1, 3}},
      {u"\u2F2F\\\uFF3C\uFF0F", {1, 4}},
  };
  for (const auto& c : cases) {
    size_t ends[install::kEntrySize];
    const size_t count = install::EntryPartEnds(c.entry.c_str(), ends);
    EXPECT_EQ(std::vector<size_t>(ends, ends + count), c.ends) << c.entry.size();
  }
}

TEST(EntryParts, AnEntryOfSeparatorsFillsNoMoreThanTheList) {
  const Text separators(31, u'\\');
  const Text parts = [] {
    Text text;
    for (int i = 0; i < 16; ++i) text += u"a\\";
    return text;
  }();
  size_t ends[install::kEntrySize];
  EXPECT_EQ(install::EntryPartEnds(separators.c_str(), ends), 0u);
  EXPECT_EQ(install::EntryPartEnds(parts.c_str(), ends), 16u);
  EXPECT_EQ(ends[15], 31u);
  // More parts than the list holds: it stops full, never past it.
  Text many;
  for (int i = 0; i < 40; ++i) many += u"a\\";
  EXPECT_EQ(install::EntryPartEnds(many.c_str(), ends), install::kEntrySize);
  EXPECT_EQ(ends[install::kEntrySize - 1], 2 * install::kEntrySize - 1);
}

TEST(EntryNames, TheLastPartInAnyCase) {
  const struct {
    Text entry;
    bool names;
  } cases[] = {
      {u"Morvalen.exe", true},
      {u"MORVALEN.EXE", true},
      {u"morvalen.exe", true},
      {u"bin\\Morvalen.exe", true},
      {u"bin/morvalen.exe", true},
      {u"日本語\\Morvalen.exe", true},
      {u"Morvalen.exe\\x", false},
      {u"Morvalen.ex", false},
      {u"Morvalen.exe ", false},
      {u"xMorvalen.exe", false},
      {u"", false},
      // A unit whose low byte is a letter is none: U+014D is no "M", nor
      // is the full-width Ｍ; only ASCII letters fold.
      {u"\u014Dorvalen.exe", false},
      {u"\uFF2Dorvalen.exe", false},
      {u"Morvalen.\u0165xe", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(install::EntryNamesFile(c.entry.c_str(), texts::kProgramFile), c.names) << c.entry.size();
}

TEST(Report, ACauseFollowsItsLineInBrackets) {
  install::FailureReport report;
  report.Add(install::FAILED_FILE_NOT_MOVED, "tool.exe", "ディスクがいっぱいです。");
  report.Add(install::FAILED_TARGET_NOT_CREATED, "", "アクセスが拒否されました。");
  report.Add(install::FAILED_FILE_IN_LINK, u"sub\\x.txt", "原因");
  EXPECT_EQ(std::string(report.text()), std::string(texts::kFailedHeading) + "\r\n\r\n" + texts::kFailedFileNotMoved +
                                            "：tool.exe（ディスクがいっぱいです。）\r\n" +
                                            texts::kFailedTargetNotCreated + "（アクセスが拒否されました。）\r\n" +
                                            texts::kFailedFileInLink + "：（原因）");
}

TEST(Report, ALineWithItsCauseIsLeftOutWholeWhenItDoesNotFit) {
  install::FailureReport report;
  const std::string cause(install::FailureReport::kCauseSize - 1, 'c');
  for (int i = 0; i < 20; ++i) report.Add(install::FAILED_FILE_NOT_MOVED, "tool.exe", cause.c_str());
  const std::string text = report.text();
  EXPECT_LT(text.size(), install::FailureReport::kTextSize);
  const std::string line = std::string("\r\n") + texts::kFailedFileNotMoved + "：tool.exe（" + cause + "）";
  const std::string more = std::string("\r\n") + texts::kFailedMore;
  ASSERT_GT(text.size(), more.size());
  EXPECT_EQ(text.substr(text.size() - more.size()), more);
  // What stands before the closing line is whole lines only.
  std::string body = text.substr(0, text.size() - more.size());
  const std::string heading = std::string(texts::kFailedHeading) + "\r\n";
  ASSERT_EQ(body.compare(0, heading.size(), heading), 0);
  body.erase(0, heading.size());
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.size() % line.size(), 0u);
  for (size_t at = 0; at < body.size(); at += line.size()) EXPECT_EQ(body.compare(at, line.size(), line), 0);
}

TEST(CommandLine, NothingOpensTheDialogAndSlashSInstallsSilently) {
  const struct {
    const wchar_t* line;
    install::SetupMode mode;
    const wchar_t* folder;  // null: the description's
  } cases[] = {
      {L"setup.exe", install::SETUP_DIALOG, nullptr},
      {L"setup.exe   \t", install::SETUP_DIALOG, nullptr},
      {L"\"C:\\a b\\setup.exe\"", install::SETUP_DIALOG, nullptr},
      {L"\"C:\\a b\\setup.exe\"   ", install::SETUP_DIALOG, nullptr},
      {L"setup.exe /S", install::SETUP_SILENT, nullptr},
      {L"setup.exe /s  ", install::SETUP_SILENT, nullptr},
      {L"\"C:\\a b\\setup.exe\"/S", install::SETUP_SILENT, nullptr},
      {L"\"C:\\a b\\setup.exe\" /S /D=C:\\Program Files\\Morvalen", install::SETUP_SILENT,
       L"C:\\Program Files\\Morvalen"},
      {L"setup.exe /S /d=D:\\x y  ", install::SETUP_SILENT, L"D:\\x y  "},
      {L"setup.exe /S\t/D=x", install::SETUP_SILENT, L"x"},
      {L"setup.exe /S /D=", install::SETUP_SILENT, L""},
      // Blanks after "/D=" are the folder's, as the line holds them: a
      // folder's name may begin with one.
      {L"setup.exe /S /D= C:\\x", install::SETUP_SILENT, L" C:\\x"},
      {L"setup.exe /S /D=\t C:\\x", install::SETUP_SILENT, L"\t C:\\x"},
      // The rest of the line is the folder, whatever it holds.
      {L"setup.exe /S /D=\"C:\\x\"", install::SETUP_SILENT, L"\"C:\\x\""},
      {L"setup.exe /S /D=C:\\x /S", install::SETUP_SILENT, L"C:\\x /S"},
      {L"setup.exe /S /D=\x30bd\x30d5\x30c8", install::SETUP_SILENT, L"\x30bd\x30d5\x30c8"},
      // The whole switch quoted, as tools quote an argument with blanks.
      {L"setup.exe /S \"/D=C:\\Program Files\\Morvalen\"", install::SETUP_SILENT, L"C:\\Program Files\\Morvalen"},
      {L"setup.exe /S \"/d=C:\\a b\"  ", install::SETUP_SILENT, L"C:\\a b"},
      {L"setup.exe /S \"/D=\"", install::SETUP_SILENT, L""},
  };
  for (const auto& c : cases) {
    const install::SetupCommand command = install::ParseSetupCommand(c.line);
    EXPECT_EQ(command.mode, c.mode) << c.line;
    if (c.folder == nullptr) {
      EXPECT_EQ(command.folder, nullptr) << c.line;
    } else {
      ASSERT_NE(command.folder, nullptr) << c.line;
      EXPECT_EQ(std::wstring(command.folder, command.folderLength), c.folder) << c.line;
    }
  }
}

TEST(CommandLine, ASilentLineOfAnotherFormIsNotUnderstood) {
  // clang-format off
  const wchar_t* lines[] = {
      L"setup.exe /S /X",      L"setup.exe /SD",      L"setup.exe /S /D C:\\x", L"setup.exe /S /S",
      L"setup.exe /S /D",      L"setup.exe /S/D=x",   L"setup.exe /S x",       L"setup.exe /s/d=x",
      L"setup.exe /SILENT",    L"\"C:\\a b\\setup.exe\"  /S -D=x",
      // A quoted switch must close at the end of the line.
      L"setup.exe /S \"/D=C:\\x", L"setup.exe /S \"/D=C:\\x\" y", L"setup.exe /S \"/D",
  };
  // clang-format on
  for (const wchar_t* line : lines)
    EXPECT_EQ(install::ParseSetupCommand(line).mode, install::SETUP_NOT_UNDERSTOOD) << line;
}

// Whatever else the line holds (a file dropped on the program, a launcher's
// own switch), the dialog opens, as it does with no arguments.
TEST(CommandLine, AnyOtherArgumentOpensTheDialog) {
  // clang-format off
  const wchar_t* lines[] = {
      L"setup.exe /D=C:\\x",   L"setup.exe /?",       L"setup.exe S",        L"setup.exe /D=x /S",
      L"setup.exe -S",         L"setup.exe /",        L"\"setup.exe\" x",    L"setup.exe //S",
      L"setup.exe C:\\Users\\me\\Desktop\\readme.txt", L"setup.exe \"C:\\a b\\Morvalen.ini\"",
      L"setup.exe /Q",         L"setup.exe x /S",     L"setup.exe \"/S\"",
  };
  // clang-format on
  for (const wchar_t* line : lines) EXPECT_EQ(install::ParseSetupCommand(line).mode, install::SETUP_DIALOG) << line;
}

}  // namespace
