// The one conversion at its edges: a result that just fits its buffer, one
// byte more, a text that cannot be written in the code page asked, and wide
// texts around the size a WideText keeps in itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "winsvc/text.h"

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

TEST(ConvertWide, FillsTheBufferToTheLastByteAndRefusesWhatCannotBeWritten) {
  // clang-format off
  const struct {
    const char* name;
    const wchar_t* text;
    UINT codePage;
    int size;
    winsvc::Conversion result;
    const char* bytes;  // hex, when converted
  } cases[] = {
      {"932, terminator in the last byte",   L"電源断",         932,     7, winsvc::TEXT_CONVERTED, "93648cb99266"},
      {"932, one byte short",                L"電源断",         932,     6, winsvc::TEXT_TOO_LONG,  ""},
      {"UTF-8, terminator in the last byte", L"\u00e9t\u00e9",  CP_UTF8, 6, winsvc::TEXT_CONVERTED, "c3a974c3a9"},
      {"UTF-8, one byte short",              L"\u00e9t\u00e9",  CP_UTF8, 5, winsvc::TEXT_TOO_LONG,  ""},
      {"UTF-8, a surrogate pair",            L"\xD83D\xDE00",   CP_UTF8, 5, winsvc::TEXT_CONVERTED, "f09f9880"},
      {"UTF-8, a lone high surrogate",       L"a\xD83D" L"b",   CP_UTF8, 16, winsvc::TEXT_NO_FORM,  ""},
      {"UTF-8, a lone low surrogate",        L"\xDE00",         CP_UTF8, 16, winsvc::TEXT_NO_FORM,  ""},
      {"932, no form for the character",     L"\u00e9",         932,     16, winsvc::TEXT_NO_FORM,  ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[32];
    memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(winsvc::ConvertWide(c.text, c.codePage, buffer, c.size), c.result);
    buffer[c.size] = '\0';  // what lies past the buffer is not the conversion's
    EXPECT_EQ(Hex(buffer), c.bytes);
    EXPECT_EQ(std::string(buffer + strlen(buffer), buffer + c.size), std::string(c.size - strlen(buffer), '\0'))
        << "the rest of the buffer zeroed";
  }
}

TEST(ConvertText, FillsTheBufferToTheLastByte) {
  // clang-format off
  const struct {
    const char* name;
    const char* text;
    UINT from, to;
    int size;
    winsvc::Conversion result;
  } cases[] = {
      {"same code page, terminator in the last byte", "\x93\x64\x8c\xb9", 932, 932,     5, winsvc::TEXT_CONVERTED},
      {"same code page, one byte short",              "\x93\x64\x8c\xb9", 932, 932,     4, winsvc::TEXT_TOO_LONG},
      {"932 to UTF-8, terminator in the last byte",   "\x93\x64\x8c\xb9", 932, CP_UTF8, 7, winsvc::TEXT_CONVERTED},
      {"932 to UTF-8, one byte short",                "\x93\x64\x8c\xb9", 932, CP_UTF8, 6, winsvc::TEXT_TOO_LONG},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[16];
    EXPECT_EQ(winsvc::ConvertText(c.text, c.from, c.to, buffer, c.size), c.result);
    EXPECT_EQ(strlen(buffer), c.result == winsvc::TEXT_CONVERTED ? static_cast<size_t>(c.size - 1) : 0u);
  }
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
    SystemTextRuns runs;
    runs.Add(length / 2, 1);
    const winsvc::WideText marked(text.c_str(), runs);
    EXPECT_TRUE(marked.complete());
    EXPECT_EQ(std::wstring(marked), std::wstring(length, L'x'));
    EXPECT_TRUE(HeapsAreWhole()) << "while both texts hold their blocks";
  }
}

}  // namespace
