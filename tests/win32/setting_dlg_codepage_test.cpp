// The settings dialog's fields under whatever code page the system has: what
// is typed is written to the file cut to three bytes, never inside a
// character. The binary runs under each test locale; a typed text the
// running code page cannot hold is left out.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "scheduler/resources/resource.h"
#include "scheduler/setting_dlg.h"
#include "tests/win32/modal_script.h"
#include "tests/win32/own_desktop.h"
#include "tests/win32/temp_folder.h"
#include "tests/win32/test_setting_dlg.h"

namespace {

const testing::Environment* const g_ownDesktop =
    testing::AddGlobalTestEnvironment(new OwnDesktop("setting-codepage-tests"));

// One character in the system's code page, or false when it has no form.
bool CharInSystemCodePage(const std::wstring& character, std::string* bytes) {
  BOOL lossy = FALSE;
  char out[8] = {};
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, character.c_str(), -1, out, sizeof out, NULL, &lossy);
  if (length <= 0 || lossy) return false;
  *bytes = out;
  return true;
}

// The first characters of the text, each in the code page, that fit in
// three bytes; false when some character has no form.
bool ExpectedCut(const std::wstring& typed, std::string* typedBytes, std::string* kept) {
  typedBytes->clear();
  kept->clear();
  bool full = false;
  for (size_t i = 0; i < typed.size(); ++i) {
    const size_t width = IS_HIGH_SURROGATE(typed[i]) ? 2 : 1;
    std::string bytes;
    if (!CharInSystemCodePage(typed.substr(i, width), &bytes)) return false;
    i += width - 1;
    *typedBytes += bytes;
    if (full || kept->size() + bytes.size() > 3)
      full = true;
    else
      *kept += bytes;
  }
  return true;
}

// The value of a key in the file, as its bytes.
std::string ValueIn(const std::string& file, const std::string& key) {
  const std::string marker = "\n" + key + "=";
  const size_t at = ("\n" + file).find(marker);
  if (at == std::string::npos) return "<missing>";
  const size_t start = at + marker.size() - 1;
  return file.substr(start, file.find_first_of("\r\n", start) - start);
}

TEST(SettingDialogCodePage, TypedTextIsCutToThreeBytesOfWholeCharacters) {
  const wchar_t* typed[] = {L"1234", L"12é3", L"ééé1", L"12程", L"1程", L"1誠", L"12濬", L"1濬",
                            L"濬12", L"12ｱ",  L"ｱｲｳｴ", L"12자", L"1語", L"a𠀋", L"Öl12", L"1序2"};
  TempFolder folder;
  int rows = 0;
  for (const wchar_t* text : typed) {
    std::string bytes, kept;
    if (!ExpectedCut(text, &bytes, &kept)) continue;
    SCOPED_TRACE(testing::Message() << "typed " << testing::PrintToString(bytes));
    ++rows;
    TestSettingDlg dialog(folder.File("Morvalen.ini"));
    const auto type = [&](HWND hwnd) { SetDlgItemTextW(hwnd, IDC_EDIT_HOUR2, text); };
    ASSERT_EQ(LookAndClose(dialog, type, kClickOk), IDOK);
    EXPECT_EQ(ValueIn(folder.Read("Morvalen.ini"), "Hour2"), kept);
  }
  EXPECT_GT(rows, 3) << "code page " << GetACP();
}

}  // namespace
