// What both programs show, read back from the real windows in UTF-16: it
// must be the same whatever the system's code page, so this binary also
// runs under 1252, 936 and 65001. Paths stay UTF-16 from Windows to the
// screen; what is typed into the settings fields comes back in the system's
// code page, as the settings file keeps it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "common/utf16.h"
#include "framework/framework.h"
#include "installer/core/report.h"
#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
#include "scheduler/core/texts.h"
#include "scheduler/resources/resource.h"
#include "scheduler/setting_dlg.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/install_fixture.h"
#include "tests/win32/modal_script.h"
#include "tests/win32/temp_folder.h"
#include "tests/win32/test_setting_dlg.h"
#include "winsvc/text.h"
#include "winsvc/tray.h"
#include "winsvc/window_text.h"

namespace {

std::wstring WideText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// A folder name beyond ASCII that the running system's code page holds.
std::wstring LocalName() {
  switch (GetACP()) {
    case 932:
      return L"ソフト";
    case 936:
      return L"程序软件";
    case 949:
      return L"프로그램";
    default:
      return L"Café";
  }
}

// In none of 932, 936 and 1252; UTF-8 has a form for it, as for everything.
const wchar_t kForeign[] = L"\u0E01";  // Thai ko kai
bool SystemIsUtf8() { return GetACP() == CP_UTF8; }

struct Box {
  std::wstring caption;
  std::wstring text;
};

BOOL CALLBACK CollectStatic(HWND window, LPARAM data) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpiW(className, L"Static") == 0 && !WideText(window).empty()) {
    std::wstring* text = reinterpret_cast<std::wstring*>(data);
    if (!text->empty()) *text += L"\n";
    *text += WideText(window);
  }
  return TRUE;
}

// Runs show, which opens a message box (over owner, if any), reads the box
// and presses answer. *result is what show gave.
Box ReadBox(const std::function<INT_PTR()>& show, int answer = IDOK, HWND owner = nullptr, INT_PTR* result = nullptr) {
  Box box;
  const auto read = [&](const ThreadDialog& shown) {
    box.caption = WideText(shown.hwnd);
    EnumChildWindows(shown.hwnd, CollectStatic, reinterpret_cast<LPARAM>(&box.text));
  };
  ModalScript script;
  script.Then(AnswerBox(answer, read, &owner));
  const INT_PTR shown = script.Run(show);
  if (result) *result = shown;
  return box;
}

// ---- The one conversion ------------------------------------------------

TEST(Texts, TheProgramsTextsReadAsWrittenOnAnySystem) {
  // clang-format off
  const struct {
    const char* bytes;  // code page 932, as the programs hold them
    const wchar_t* shown;
    bool complete;
  } cases[] = {
      {texts::kPowerOffQuestion, L"電源断を行います\nよろしいですか？", true},
      {texts::kTipNoSchedule, L"時刻・動作の設定がされていません", true},
      {"ﾀﾞｲｱﾛｸﾞ", L"ﾀﾞｲｱﾛｸﾞ", true},  // half-width katakana, one byte each
      {"\xE0\x5C", L"濬", true},           // its second byte is a backslash
      {"", L"", true},
      {"ab\x82", L"ab", false},  // a lead byte without its trail
  };
  // clang-format on
  for (const auto& c : cases) {
    const winsvc::WideText wide(c.bytes);
    EXPECT_EQ(std::wstring(wide).substr(0, wcslen(c.shown)), c.shown);
    EXPECT_EQ(wide.complete(), c.complete) << wcslen(c.shown);
  }
  // Longer than the object's own room.
  const std::string longText(300, 'x');
  EXPECT_EQ(std::wstring(winsvc::WideText(longText.c_str())), std::wstring(300, L'x'));
}

// A path beside the 932 text stays as Windows named it: one the system's code
// page holds, one it lacks, and one with a character beyond the BMP.
TEST(Texts, APathInAMessageStaysAsWindowsNamedIt) {
  for (const std::wstring& name : {LocalName(), std::wstring(kForeign), std::wstring(L"\U00020BB7")}) {
    const std::wstring path = L"C:\\" + name + L"\\Morvalen.ini";
    char text[512];
    Utf16Runs runs;
    FormatText(text, sizeof text, texts::kSwitchNotSavedFormat, {WideArg(AsUtf16(path.c_str()))}, &runs);
    const winsvc::WideText shown(text, runs);
    EXPECT_EQ(std::wstring(shown),
              L"設定を保存できませんでした。\n「" + path + L"」\n\n次回の起動時には以前の設定が使用されます。");
    EXPECT_TRUE(shown.complete());
    // The bytes hold nothing of it.
    EXPECT_EQ(std::wstring(winsvc::WideText(text)),
              L"設定を保存できませんでした。\n「」\n\n次回の起動時には以前の設定が使用されます。");
  }
}

TEST(Texts, ToBytesGivesExactFormsOnly) {
  char out[16];
  EXPECT_TRUE(winsvc::ToBytes(LocalName().c_str(), CP_ACP, out, sizeof out));
  EXPECT_EQ(std::string(out), SystemBytes(LocalName()));
  EXPECT_TRUE(winsvc::ToBytes(L"電源断", 932, out, sizeof out));
  EXPECT_STREQ(out, "電源断");
  EXPECT_EQ(winsvc::ToBytes(kForeign, CP_ACP, out, sizeof out), SystemIsUtf8());
  EXPECT_EQ(std::string(out), SystemIsUtf8() ? SystemBytes(kForeign) : "");
  EXPECT_FALSE(winsvc::ToBytes(L"電源断", 932, out, 6)) << "no room for the terminator";
  EXPECT_STREQ(out, "");
}

// ---- Controls ----------------------------------------------------------

class EditField : public testing::Test {
 protected:
  EditField() : edit_(CreateWindowExW(0, L"Edit", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr)) {}
  ~EditField() override { DestroyWindow(edit_); }
  HWND edit_;
};

TEST_F(EditField, TypedTextComesBackInTheSystemsCodePage) {
  const std::wstring name = LocalName();
  const std::string bytes = SystemBytes(name);
  const struct {
    std::wstring typed;
    int size;
    std::string expected;
    winsvc::SystemTextResult result;
  } cases[] = {
      {L"12", 4, "12", winsvc::SYSTEM_TEXT_WHOLE},
      {L"1234", 4, "123", winsvc::SYSTEM_TEXT_CUT},
      {name, 64, bytes, winsvc::SYSTEM_TEXT_WHOLE},
      {name, static_cast<int>(bytes.size()), SystemBytes(name.substr(0, name.size() - 1)), winsvc::SYSTEM_TEXT_CUT},
      {L"", 4, "", winsvc::SYSTEM_TEXT_WHOLE},
      {std::wstring(L"C:\\") + kForeign, 64, SystemIsUtf8() ? SystemBytes(std::wstring(L"C:\\") + kForeign) : "C:\\?",
       SystemIsUtf8() ? winsvc::SYSTEM_TEXT_WHOLE : winsvc::SYSTEM_TEXT_NOT_IN_CODE_PAGE},
      {std::wstring(300, L'a'), 400, std::string(300, 'a'), winsvc::SYSTEM_TEXT_WHOLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    SetWindowTextW(edit_, c.typed.c_str());
    char buffer[400];
    memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(winsvc::ReadSystemText(edit_, buffer, c.size), c.result);
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

TEST_F(EditField, ACutNeverSplitsADoubleByteCharacter) {
  // 時 takes two bytes in 932 and 936, three in UTF-8, and has no form in
  // 1252.
  SetWindowTextW(edit_, L"12時");
  char buffer[4];
  const winsvc::SystemTextResult result = winsvc::ReadSystemText(edit_, buffer, sizeof buffer);
  if (GetACP() == 932 || GetACP() == 936 || SystemIsUtf8()) {
    EXPECT_EQ(result, winsvc::SYSTEM_TEXT_CUT);
    EXPECT_STREQ(buffer, "12");
  } else {
    EXPECT_EQ(result, winsvc::SYSTEM_TEXT_NOT_IN_CODE_PAGE);
    EXPECT_STREQ(buffer, "12?");
  }
}

TEST(FrameworkText, ShowsTheProgramsTextsAndReadsTypedTextBack) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), texts::kTipSettingOpen, WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr));
  EXPECT_EQ(WideText(window.m_hWnd), L"時刻・動作の設定中です") << "the window name";
  window.SetWindowText(texts::kTipWatchOff);
  EXPECT_EQ(WideText(window.m_hWnd), L"タイマ監視していません");
  SetWindowTextW(window.m_hWnd, LocalName().c_str());
  char typed[64];
  EXPECT_EQ(window.GetWindowText(typed, sizeof typed), static_cast<int>(SystemBytes(LocalName()).size()));
  EXPECT_EQ(std::string(typed), SystemBytes(LocalName()));
}

// ---- The scheduler -------------------------------------------------------

TEST(SettingDialog, TemplateAndListsReadAsStored) {
  TempFolder folder;
  folder.Write("Morvalen.ini", "[Morvalen]\r\nExecCheck=1\r\nHour=7\r\nMode=2\r\n");
  TestSettingDlg dialog(folder.File("Morvalen.ini"));
  const auto look = [](HWND hwnd) {
    EXPECT_TRUE(IsWindowUnicode(hwnd));
    EXPECT_EQ(WideText(hwnd), L"時刻・動作設定");
    EXPECT_EQ(WideText(GetDlgItem(hwnd, IDC_CHECK_SLOT1)), L"設定1");
    EXPECT_EQ(WideText(GetDlgItem(hwnd, IDOK)), L"閉じる");
    EXPECT_EQ(WideText(GetDlgItem(hwnd, IDCANCEL)), L"キャンセル");
    const wchar_t* names[] = {L"再起動", L"シャットダウン", L"電源断"};
    for (int id : {IDC_COMBO_MODE1, IDC_COMBO_MODE2, IDC_COMBO_MODE3}) {
      const HWND list = GetDlgItem(hwnd, id);
      EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
      for (int i = 0; i < 3; ++i) {
        wchar_t entry[32] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        EXPECT_STREQ(entry, names[i]);
      }
    }
    EXPECT_EQ(WideText(GetDlgItem(hwnd, IDC_COMBO_MODE1)), L"電源断") << "the selected action";
    // The hour field's text is what the file gets.
    SetWindowTextW(GetDlgItem(hwnd, IDC_EDIT_HOUR1), L"21");
  };
  EXPECT_EQ(LookAndClose(dialog, look, kClickOk), IDOK);
  EXPECT_NE(folder.Read("Morvalen.ini").find("Hour=21\r\n"), std::string::npos) << folder.Read("Morvalen.ini");
}

TEST(PopupMenu, ReadsAsStored) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  const wchar_t* items[] = {L"時刻・動作の設定",
                            L"起動時に設定する",
                            L"タイマ監視する",
                            nullptr,
                            L"サポートページへ",
                            nullptr,
                            L"バージョン情報",
                            nullptr,
                            L"終了"};
  ASSERT_EQ(popup->GetMenuItemCount(), 9);
  for (int i = 0; i < 9; ++i) {
    if (items[i] == nullptr) continue;
    wchar_t text[64] = {};
    GetMenuStringW(popup->m_hMenu, i, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, items[i]);
  }
}

TEST(MessageBoxes, ThePowerOffQuestionAndAnErrorWithAPath) {
  const Box question =
      ReadBox([] { return static_cast<INT_PTR>(AfxMessageBox(texts::kPowerOffQuestion, MB_OKCANCEL)); }, IDCANCEL);
  EXPECT_EQ(question.caption, L"Morvalen");
  EXPECT_EQ(question.text, L"電源断を行います\nよろしいですか？");

  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
  // A path no code page but UTF-8 holds whole, shown as Windows names it.
  const std::wstring path = L"C:\\" + LocalName() + kForeign + L"\U00020BB7\\Morvalen.ini";
  char text[512];
  Utf16Runs runs;
  FormatText(text, sizeof text, texts::kSettingsNotSavedFormat, {WideArg(AsUtf16(path.c_str()))}, &runs);
  const Box error =
      ReadBox([&] { return static_cast<INT_PTR>(owner.MessageBox(text, runs, "Morvalen - Error", MB_OK)); });
  EXPECT_EQ(error.caption, L"Morvalen - Error");
  EXPECT_EQ(error.text, L"設定を保存できませんでした。\n「" + path +
                            L"」\n\nファイルに書き込めるかどうかを確認して、もう一度「閉じる」をクリックしてください。");
}

TEST(Tray, TheShellGetsTheWideFirstFormWithTheTipAsShown) {
  char countdown[kTipSize];
  FormatText(countdown, sizeof countdown, texts::kTipCountdownHours, {Arg(23), Arg(59), Arg(texts::kActionShutdown)});
  std::string full;
  for (int i = 0; i < 31; ++i) full += "あ";  // 62 bytes
  const struct {
    std::string tip;
    std::wstring shown;
  } cases[] = {
      {texts::kAppTitle, L"Morvalen"},
      {texts::kTipSettingOpen, L"時刻・動作の設定中です"},
      {texts::kTipNoSchedule, L"時刻・動作の設定がされていません"},
      {countdown, L"あと23時間59分後にシャットダウンします"},
      {full, std::wstring(31, L'あ')},
  };
  for (const auto& c : cases) {
    winsvc::TrayIconData data = {};
    data.cbSize = sizeof data;
    data.hWnd = reinterpret_cast<HWND>(0x1234);
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 100;
    data.hIcon = reinterpret_cast<HICON>(0x5678);
    memcpy(data.szTip, c.tip.data(), c.tip.size());
    NOTIFYICONDATAW record;
    memset(&record, 0xCC, sizeof record);
    winsvc::FormWideTrayRecord(data, &record);
    EXPECT_EQ(record.cbSize, 152u) << "the wide first form";
    EXPECT_EQ(record.hWnd, data.hWnd);
    EXPECT_EQ(record.uID, 1u);
    EXPECT_EQ(record.uFlags, 7u);
    EXPECT_EQ(record.uCallbackMessage, 1124u);
    EXPECT_EQ(record.hIcon, data.hIcon);
    EXPECT_EQ(std::wstring(record.szTip), c.shown);
  }
  // A field that was never terminated still gives a terminated tip.
  winsvc::TrayIconData unterminated = {};
  memset(unterminated.szTip, 'x', sizeof unterminated.szTip);
  NOTIFYICONDATAW record;
  winsvc::FormWideTrayRecord(unterminated, &record);
  EXPECT_EQ(std::wstring(record.szTip), std::wstring(63, L'x'));
}

// Windows' shared load of a resource hands back whatever image of it was
// cached first (the large one the window class loads, here); Wine's caches
// each size apart, so there the load's own handle is what shows it unshared.
TEST(Tray, IconsAreLoadedAtTheSmallIconSizeAfterALargeLoad) {
  for (UINT id : {IDR_MAINFRAME, IDI_WATCH_OFF}) {
    ASSERT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)), nullptr);
    const HICON icon = winsvc::LoadTrayIcon(GetModuleHandleW(nullptr), id, winsvc::WindowDpi(nullptr));
    ASSERT_NE(icon, nullptr);
    const HICON again = winsvc::LoadTrayIcon(GetModuleHandleW(nullptr), id, winsvc::WindowDpi(nullptr));
    EXPECT_NE(again, icon) << "each load its own icon";
    DestroyIcon(again);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON)) << id;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon)) << "the caller's own icon";
  }
}

// ---- The installer -------------------------------------------------------

// The boxes are the real ones; no shortcut is written.
class InstallerDisplay : public InstallFixture {
 protected:
  InstallerDisplay() {
    services.fakeLinks = true;
    services.showBoxes = true;
  }
  HWND Open(const std::string& description) {
    Describe(description);
    return OpenDialog();
  }
};

TEST_F(InstallerDisplay, CaptionStatusAndCompletionReadInJapanese) {
  // setup.ini is the package's, in code page 932 whatever the system's.
  const HWND dialog = Open("[APP]\r\nName=ソフト\r\n[STARTUP]\r\nCount=1\r\n1=a.txt\r\n");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowUnicode(dialog));
  EXPECT_EQ(WideText(dialog), L"ソフト - brannick installer");
  EXPECT_EQ(WideText(GetDlgItem(dialog, IDC_STARTUP_LINK)), L"スタートアップに登録");
  // The file the shortcut leads to is there already.
  CreateDirectoryA(folder.File("package\\target").c_str(), NULL);
  Package("target\\a.txt", "a");
  SetWindowTextW(GetDlgItem(dialog, IDC_INSTALL_PATH), L"target");
  INT_PTR succeeded = 0;
  const Box done =
      ReadBox([&] { return static_cast<INT_PTR>(RunInstall(dialog, services)); }, IDOK, dialog, &succeeded);
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(WideText(GetDlgItem(dialog, IDC_STATUS)), L"スタートアップに登録中") << "the last phase's status";
  EXPECT_EQ(done.caption, L"インストール完了");
  EXPECT_EQ(done.text, L"残った「setup.exe」と「setup.ini」は削除して下さい");
}

TEST_F(InstallerDisplay, TheFailureBoxShowsPathsAsWindowsNamesThem) {
  const HWND dialog = Open("[FILES]\r\nCount=1\r\n1=missing.txt\r\n");
  ASSERT_NE(dialog, nullptr);
  const std::wstring target = L"target\\" + LocalName() + kForeign + L"\U00020BB7";
  SetWindowTextW(GetDlgItem(dialog, IDC_INSTALL_PATH), target.c_str());
  install::FailureReport report;
  report.Add(install::FAILED_FILE_NOT_MOVED, "missing.txt");
  report.Add(install::FAILED_TARGET_NOT_CREATED, AsUtf16(target.c_str()));
  const Box box = ReadBox(
      [&] {
        services.ShowFailures(dialog, report);
        return INT_PTR(0);
      },
      IDOK, dialog);
  EXPECT_EQ(box.caption, L"インストール未完了");
  EXPECT_EQ(box.text,
            L"次の処理を完了できませんでした。\r\n\r\nファイルを移動できませんでした：missing.txt\r\n"
            L"インストール先のフォルダーを作成できませんでした：" +
                target);
}

TEST_F(InstallerDisplay, AFolderTheSystemCannotNameTakesTheFilesUnderItsName) {
  const HWND dialog = Open("[FILES]\r\nCount=1\r\n1=a.txt\r\n");
  ASSERT_NE(dialog, nullptr);
  Package("a.txt", "a");
  const std::wstring typed = std::wstring(L"target") + kForeign;
  SetWindowTextW(GetDlgItem(dialog, IDC_INSTALL_PATH), typed.c_str());
  INT_PTR succeeded = 0;
  const Box done =
      ReadBox([&] { return static_cast<INT_PTR>(RunInstall(dialog, services)); }, IDOK, dialog, &succeeded);
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(done.caption, L"インストール完了");
  const std::wstring packageFolder = WideFromSystem(package);
  EXPECT_EQ(ReadWholeFile(packageFolder + L"\\" + typed + L"\\a.txt"), "a");
  // Nothing else was made in the package: no folder under a stand-in name.
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((packageFolder + L"\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (found.cFileName[0] != L'.') names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"setup.ini", typed}));
}

}  // namespace
