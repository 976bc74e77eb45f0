// The tray frame and the settings dialog as the program runs them, with the
// settings path formed from this program's own: the build runs this binary
// only from a folder whose name no ANSI code page of the test matrix holds
// whole, so each code page's run shows that the file beside the program is
// the one read, written and named.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "framework/app.h"
#include "scheduler/core/texts.h"
#include "scheduler/main_frame.h"
#include "scheduler/resources/resource.h"
#include "scheduler/setting_dlg.h"
#include "scheduler/settings_file.h"
#include "tests/win32/modal_script.h"
#include "tests/win32/own_desktop.h"

namespace {

const testing::Environment* const g_ownDesktop =
    testing::AddGlobalTestEnvironment(new OwnDesktop("settings-folder-tests"));

const UINT_PTR kFakeTimerId = 0x51;

std::wstring ProgramFolder() {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  if (wchar_t* last = wcsrchr(module, L'\\')) *last = L'\0';
  return module;
}

// The file's bytes, or "<none>" when it cannot be read.
std::string ReadBytes(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring WideWindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

BOOL CALLBACK CollectStatic(HWND window, LPARAM data) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  const std::wstring text = WideWindowText(window);
  if (lstrcmpiW(className, L"Static") == 0 && !text.empty()) {
    std::wstring* all = reinterpret_cast<std::wstring*>(data);
    if (!all->empty()) *all += L"\n";
    *all += text;
  }
  return TRUE;
}

// A message box's message as Windows holds it, in UTF-16.
std::wstring BoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The tray keeps what it was last given; the clock says what the test sets.
class FakeSeam : public winsvc::SystemSeam {
 public:
  int hour = 7, minute = 29;
  bool ReadLocalClock(int* h, int* m) override {
    *h = hour;
    *m = minute;
    return true;
  }
  bool NotifyTray(winsvc::TrayCommand, winsvc::TrayIconData*) override { return true; }
  UINT_PTR StartTimer(HWND, UINT_PTR, UINT) override { return kFakeTimerId; }
  bool StopTimer(HWND, UINT_PTR) override { return true; }
  DWORD ForceExitWindows(UINT) override { return ERROR_SUCCESS; }
};

const char kPrepared[] = "[Morvalen]\r\nExecCheck=1\r\nHour=7\r\nMin=30\r\nMode=2\r\n";

class SettingsFolder : public testing::Test {
 protected:
  void SetUp() override { Remove(); }
  void TearDown() override {
    if (frame_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    DrainQuit();
    Remove();
  }
  void Remove() {
    SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(ini.c_str());
  }
  void DrainQuit() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message != WM_QUIT) DispatchMessageW(&message);
  }
  void Start() {
    ASSERT_TRUE(CreateMainFrame(app_, seam_));
    frame_ = static_cast<CMainFrame*>(app_.m_pMainWnd);
    window_ = frame_->GetSafeHwnd();
  }
  void Send(UINT message, WPARAM wParam) { SendMessageW(window_, message, wParam, 0); }
  std::string Tip() const { return frame_->trayIcon().szTip; }

  const std::wstring folder = ProgramFolder();
  const std::wstring ini = folder + L"\\Morvalen.ini";
  CWinApp app_;
  FakeSeam seam_;
  CMainFrame* frame_ = nullptr;
  HWND window_ = nullptr;
};

// Without this the other tests would prove nothing under this code page.
TEST_F(SettingsFolder, TheProgramsFolderIsOneTheCodePageCannotName) {
  bool beyondAscii = false;
  for (wchar_t unit : folder) beyondAscii |= unit > 0x7F;
  EXPECT_TRUE(beyondAscii) << "the build runs this binary from a folder with a name beyond ASCII";
  if (GetACP() != CP_UTF8) {
    BOOL lossy = FALSE;
    char bytes[MAX_PATH * 4];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.c_str(), -1, bytes, sizeof bytes, nullptr, &lossy);
    EXPECT_TRUE(lossy) << "code page " << GetACP() << " holds the folder's name";
  }
  wchar_t path[kSettingsPathSize];
  ASSERT_EQ(FormSettingsPath(path), SETTINGS_PATH_OK);
  EXPECT_EQ(std::wstring(path), ini);
}

TEST_F(SettingsFolder, TheFrameReadsTheFileBesideItAndSavesItsSwitchesThere) {
  WriteBytes(ini, kPrepared);
  Start();
  Send(WM_TIMER, kFakeTimerId);
  EXPECT_EQ(Tip(), "あと1分後に電源断します") << "the slot was read";
  Send(WM_COMMAND, ID_TIMER_WATCH);
  EXPECT_EQ(frame_->trayState(), 0);
  // The same bytes the A functions wrote on code page 932.
  EXPECT_EQ(ReadBytes(ini), std::string(kPrepared) + "TimerFlag=0\r\n");
}

TEST_F(SettingsFolder, TheDialogShowsTheFileBesideTheProgramAndWritesItThere) {
  WriteBytes(ini, kPrepared);
  CSettingDlg dialog;
  const auto look = [](HWND hwnd) {
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_CHECK_SLOT1), BST_CHECKED);
    EXPECT_EQ(WideWindowText(GetDlgItem(hwnd, IDC_EDIT_MIN1)), L"30");
    SetDlgItemTextW(hwnd, IDC_EDIT_HOUR1, L"21");
  };
  ASSERT_EQ(LookAndClose(dialog, look, kClickOk), IDOK);
  EXPECT_EQ(ReadBytes(ini),
            "[Morvalen]\r\nExecCheck=1\r\nHour=21\r\nMin=30\r\nMode=2\r\n"
            "ExecCheck2=0\r\nHour2=0\r\nMin2=0\r\nMode2=0\r\nExecCheck3=0\r\nHour3=0\r\nMin3=0\r\nMode3=0\r\n");
}

// Where the file cannot be written (a folder takes its name after the start
// found it writable), each box names it exactly, however the code page would
// have spelt it.
TEST_F(SettingsFolder, TheNotSavedBoxesNameThePathAsItIs) {
  std::wstring frameBox, dialogBox;
  Start();
  CreateDirectoryW(ini.c_str(), nullptr);
  ModalScript().Then(AnswerBox(IDOK, [&](const ThreadDialog& box) { frameBox = BoxText(box.hwnd); })).Run([&] {
    Send(WM_COMMAND, ID_SET_ON_STARTUP);
    return 0;
  });
  EXPECT_EQ(frameBox, L"設定を保存できませんでした。\n「" + ini + L"」\n\n次回の起動時には以前の設定が使用されます。");

  CSettingDlg dialog;
  HWND hwnd = nullptr;
  ModalScript script;
  script
      .Then([&] {
        hwnd = dialog.m_hWnd;
        return true;
      })
      .Then(Post(&hwnd, kClickOk))
      .Then(AnswerBox(
          IDOK, [&](const ThreadDialog& box) { dialogBox = BoxText(box.hwnd); }, &hwnd))
      .Then([&] {
        if (!OtherDialogs(hwnd).empty()) return false;
        PostMessageW(GetDlgItem(hwnd, IDCANCEL), BM_CLICK, 0, 0);
        return true;
      });
  EXPECT_EQ(script.Run([&] { return dialog.DoModal(); }), IDCANCEL);
  EXPECT_EQ(dialogBox, L"設定を保存できませんでした。\n「" + ini +
                           L"」\n\nファイルに書き込めるかどうかを確認して、もう一度「閉じる」をクリックしてください。");
}

}  // namespace
