// The one conversion at its edges: a result that just fits its buffer, one
// byte more, a text that cannot be written in the code page asked, paths put
// into a message as they are, and wide texts around the size a WideText
// keeps in itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/text_format.h"
#include "winsvc/text.h"
#include "winsvc/window_text.h"

namespace {

std::string Hex(const char* bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (; *bytes != '\0'; ++bytes) {
    out += digits[static_cast<unsigned char>(*bytes) >> 4];
    out += digits[static_cast<unsigned char>(*bytes) & 15];
  }
  return out;
}

TEST(ToBytes, FillsTheBufferToTheLastByteAndRefusesWhatCannotBeWritten) {
  // clang-format off
  const struct {
    const char* name;
    const wchar_t* text;
    UINT codePage;
    int size;
    bool converted;
    const char* bytes;  // hex, when converted
  } cases[] = {
      {"932, terminator in the last byte",   L"電源断",         932,     7,  true,  "93648cb99266"},
      {"932, one byte short",                L"電源断",         932,     6,  false, ""},
      {"UTF-8, terminator in the last byte", L"\u00e9t\u00e9",  CP_UTF8, 6,  true,  "c3a974c3a9"},
      {"UTF-8, one byte short",              L"\u00e9t\u00e9",  CP_UTF8, 5,  false, ""},
      {"UTF-8, a surrogate pair",            L"\xD83D\xDE00",   CP_UTF8, 5,  true,  "f09f9880"},
      {"UTF-8, a lone high surrogate",       L"a\xD83D" L"b",   CP_UTF8, 16, false, ""},
      {"UTF-8, a lone low surrogate",        L"\xDE00",         CP_UTF8, 16, false, ""},
      {"932, no form for the character",     L"\u00e9",         932,     16, false, ""},
      // A best fit would turn it into a backslash, another path altogether.
      {"932, no best fit",                   L"\uFF3C\u2216",   932,     16, false, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[32];
    memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(winsvc::ToBytes(c.text, c.codePage, buffer, c.size), c.converted);
    buffer[c.size] = '\0';  // what lies past the buffer is not the conversion's
    EXPECT_EQ(Hex(buffer), c.bytes);
    EXPECT_EQ(std::string(buffer + strlen(buffer), buffer + c.size), std::string(c.size - strlen(buffer), '\0'))
        << "the rest of the buffer zeroed";
  }
}

// A message of code page 932 bytes with paths beside it: each path stands
// whole where its run says, whatever the system's code page could hold, and
// the bytes around it are read as code page 932.
TEST(WideText, PutsEachRunWhereItStands) {
  const char16_t renee[] = u"C:\\Ren\u00e9e";
  const char16_t pair[] = u"\U0001F600\u65E5";
  const char16_t omega[] = u"\u03A9";
  // "電源" "断" in code page 932.
  const char* text = "\x93\x64\x8c\xb9\x92\x66";
  // clang-format off
  const struct {
    const char* name;
    std::vector<Utf16Runs::Run> runs;
    std::u16string expected;
  } cases[] = {
      {"no runs",                   {},                                    u"電源断"},
      {"at the start",              {{0, renee, 8}},                       u"C:\\Ren\u00e9e電源断"},
      {"between characters",        {{2, pair, 3}},                        u"電\U0001F600\u65E5源断"},
      {"at the end",                {{6, omega, 1}},                       u"電源断\u03A9"},
      {"two at one place, in order", {{4, omega, 1}, {4, renee, 8}},      u"電源\u03A9C:\\Ren\u00e9e断"},
      {"a part of a text",          {{2, renee, 3}},                       u"電C:\\源断"},
      {"an empty run",              {{2, renee, 0}},                       u"電源断"},
      // A run never makes the text go back or past its end.
      {"past the end",              {{99, omega, 1}},                      u"電源断\u03A9"},
      {"before the one ahead",      {{4, omega, 1}, {2, pair, 2}},         u"電源\u03A9\U0001F600断"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Utf16Runs runs;
    for (const auto& run : c.runs) ASSERT_TRUE(runs.Add(run.at, run.text, run.length));
    const winsvc::WideText wide(text, runs);
    EXPECT_TRUE(wide.complete());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.Get())), c.expected);
  }
}

TEST(WideText, ABrokenByteAroundARunIsNotComplete) {
  // A lone lead byte at the end is no character of code page 932.
  const char16_t path[] = u"C:\\x";
  Utf16Runs runs;
  runs.Add(1, path, 4);
  const winsvc::WideText wide("a\x93", runs);
  EXPECT_FALSE(wide.complete());
}

// Every heap of the process checks out; with tail checking on, a block
// written past its end does not.
bool HeapsAreWhole() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  for (DWORD i = 0; i < count && i < 64; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  return true;
}

// A WideText keeps 128 characters, its terminator among them, in itself and
// takes the heap beyond: the texts either side of that edge, whose room one
// character short would overrun a heap block by its terminator. Under Wine
// that is silent unless the heap marks its blocks' tails, as it does in the
// heap-checked run of these tests (tests/win32/CMakeLists.txt).
TEST(WideText, TextsAroundItsOwnRoomConvertWhole) {
  for (size_t length = 125; length <= 131; ++length) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    const winsvc::WideText wide(text.c_str());
    EXPECT_TRUE(wide.complete());
    EXPECT_EQ(std::wstring(wide), std::wstring(length, L'x'));
    // The same length made of bytes and a run, either side of the edge.
    const std::u16string path(length / 2, u'p');
    Utf16Runs runs;
    runs.Add(length - length / 2, path.c_str(), path.size());
    const winsvc::WideText marked(text.substr(0, length - length / 2).c_str(), runs);
    EXPECT_TRUE(marked.complete());
    EXPECT_EQ(std::wstring(marked), std::wstring(length - length / 2, L'x') + std::wstring(length / 2, L'p'));
    EXPECT_TRUE(HeapsAreWhole()) << "while both texts hold their blocks";
  }
}

// A path typed into a field comes back as typed, or not at all: a cut one
// would name another folder.
// setup.ini's text in code page 932, whatever the system's: a character
// without an exact form there (a best-fit stand-in would be another name, ¥
// even a backslash) is the mark, which reads back as no character.
TEST(ToTextBytesMarked, GivesEachCharacterItsFormOrTheMark) {
  const std::string mark = winsvc::kNoFormMark;
  const struct {
    const char* name;
    std::u16string text;
    std::string bytes;
  } rows[] = {
      {"ascii", u"[APP]\r\n1=a.exe", "[APP]\r\n1=a.exe"},
      {"zero kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"japanese", u"\u30C4\u30FC\u30EB.exe", "\x83\x63\x81\x5B\x83\x8B.exe"},
      {"half-width katakana", u"\uFF92\uFF93", "\xD2\xD3"},
      {"ends in the byte of a backslash", u"\u8868", "\x95\x5C"},
      {"no form", u"Ren\u00E9e", "Ren" + mark + "e"},
      {"yen sign is no backslash", u"C:\u00A5x", "C:" + mark + "x"},
      {"pair is one mark", u"a\U00020BB7b", "a" + mark + "b"},
      {"lone surrogate",
       u"a\xD842"
       u"b",
       "a" + mark + "b"},
      {"lone surrogate last", u"a\xD842", "a" + mark},
      {"replacement character", u"\uFFFD", mark},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string out(2 * row.text.size() + 1, '#');
    const size_t written = winsvc::ToTextBytesMarked(row.text.data(), row.text.size(), &out[0]);
    EXPECT_EQ(out.substr(0, written), row.bytes);
    EXPECT_EQ(out[2 * row.text.size()], '#');
  }
  EXPECT_FALSE(winsvc::WideText(("a" + mark + "b").c_str(), winsvc::kTextCodePage).complete());
}

TEST(WindowText, WideTextGoesAndComesBackWhole) {
  const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 200, 20, NULL, NULL, NULL, NULL);
  ASSERT_NE(edit, nullptr);
  // A surrogate pair and letters no single code page holds together.
  const std::wstring path = L"C:\\Ren\u00e9e\\\u65E5\u672C\\\U0001F600\u0E01";
  ASSERT_TRUE(winsvc::ShowWideText(edit, path.c_str()));
  const int units = static_cast<int>(path.size());
  for (int characters : {units + 1, units + 8, units, 1}) {
    SCOPED_TRACE(characters);
    std::vector<wchar_t> buffer(characters, L'z');
    const bool whole = characters > units;
    EXPECT_EQ(winsvc::ReadWideText(edit, buffer.data(), characters), whole);
    EXPECT_EQ(std::wstring(buffer.data()), whole ? path : std::wstring()) << "the buffer zeroed when refused";
  }
  ASSERT_TRUE(winsvc::ShowWideText(edit, L""));
  wchar_t empty[4] = {L'z', L'z', L'z', L'z'};
  EXPECT_TRUE(winsvc::ReadWideText(edit, empty, 4));
  EXPECT_EQ(empty[0], L'\0');
  DestroyWindow(edit);
}

}  // namespace
