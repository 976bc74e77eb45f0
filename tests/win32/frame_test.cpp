// The real frame window, created as start-up creates it, with the clock,
// the tray, the timer and the forced exit replaced through the seam.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "scheduler/core/texts.h"
#include "scheduler/main_frame.h"
#include "scheduler/resources/resource.h"
#include "tests/win32/modal_script.h"
#include "tests/win32/own_desktop.h"
#include "tests/win32/temp_folder.h"
#include "winsvc/errors.h"

namespace {

const UINT_PTR kFakeTimerId = 0x77;

// Which window is active is asked of the foreground: on the desktop every
// test program shares, another one's dialog may take it at any moment.
const testing::Environment* const g_ownDesktop = testing::AddGlobalTestEnvironment(new OwnDesktop("frame-tests"));

// An icon's size and colour pixels: the frame owns its handles, so an icon
// is known by its image.
std::string IconImage(HICON icon) {
  ICONINFO info = {};
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return "";
  BITMAP bitmap = {};
  ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  std::string bits(static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight, '\0');
  ::GetBitmapBits(info.hbmColor, static_cast<LONG>(bits.size()), &bits[0]);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight) + ":" + bits;
}

// The resource's image at the tray's small-icon size.
std::string ResourceImage(UINT id) {
  const HICON icon =
      static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  const std::string image = IconImage(icon);
  ::DestroyIcon(icon);
  return image;
}

std::string IconName(HICON icon) {
  static const std::string watchOn = ResourceImage(IDR_MAINFRAME), watchOff = ResourceImage(IDI_WATCH_OFF);
  const std::string image = IconImage(icon);
  if (image == watchOn) return "128";
  if (image == watchOff) return "135";
  return "?";
}

// Records what the frame asks of Windows, in order. The tray answers as the
// shell does: a change or a removal only of an icon it knows, an add only of
// one it does not. A call the shell refuses is recorded with " refused".
class FakeSeam : public winsvc::SystemSeam {
 public:
  int hour = 7, minute = 0;
  std::vector<std::string> calls;
  winsvc::TrayIconData lastTray = {};
  bool windowAliveAtDelete = false;
  bool iconKnown = false;
  int addsToRefuse = 0;  // a tray not yet ready at logon

  bool ReadLocalClock(int* h, int* m) override {
    *h = hour;
    *m = minute;
    return true;
  }
  bool NotifyTray(winsvc::TrayCommand command, winsvc::TrayIconData* data) override {
    static const char* names[] = {"add", "modify", "delete"};
    bool taken = command == winsvc::TRAY_ADD ? !iconKnown : iconKnown;
    if (command == winsvc::TRAY_ADD && addsToRefuse > 0) {
      --addsToRefuse;
      taken = false;
    }
    if (taken && command != winsvc::TRAY_MODIFY) iconKnown = command == winsvc::TRAY_ADD;
    calls.push_back(std::string("tray ") + names[command] + " " + IconName(data->hIcon) + " " + data->szTip +
                    (taken ? "" : " refused"));
    lastTray = *data;
    if (command == winsvc::TRAY_DELETE) windowAliveAtDelete = ::IsWindow(data->hWnd) != FALSE;
    return taken;
  }
  UINT_PTR StartTimer(HWND, UINT_PTR, UINT milliseconds) override {
    calls.push_back("start timer " + std::to_string(milliseconds));
    return kFakeTimerId;
  }
  bool StopTimer(HWND, UINT_PTR id) override {
    calls.push_back(id == kFakeTimerId ? "stop timer" : "stop timer ?");
    return true;
  }
  DWORD exitError = ERROR_SUCCESS;  // what Windows answers a forced exit
  DWORD ForceExitWindows(UINT flags) override {
    calls.push_back("exit " + std::to_string(flags));
    return exitError;
  }
};

// Visible dialogs and message boxes of this thread.
std::vector<HWND> OpenDialogs() {
  std::vector<HWND> found;
  for (const ThreadDialog& dialog : OtherDialogs(nullptr)) found.push_back(dialog.hwnd);
  return found;
}

// A popup menu of this thread on screen.
bool MenuOpen() {
  const HWND menu = ::FindWindowA("#32768", nullptr);
  return menu != nullptr && ::IsWindowVisible(menu);
}

// Posts a command to every open dialog; done once there was one.
bool AnswerDialogs(int command) {
  std::vector<HWND> dialogs = OpenDialogs();
  for (HWND dialog : dialogs) ::PostMessageA(dialog, WM_COMMAND, command, 0);
  return !dialogs.empty();
}

// What the settings dialog lets the user change, and the line under its
// slots.
struct DialogLook {
  int enabledControls;  // of the slots' eighteen
  std::string notice;
};
DialogLook LookAtSettingDialog(HWND dialog) {
  DialogLook look = {0, "<none>"};
  for (int id = IDC_EDIT_HOUR1; id <= IDC_CHECK_SLOT3; ++id)
    if (::IsWindowEnabled(::GetDlgItem(dialog, id))) ++look.enabledControls;
  if (::GetDlgItem(dialog, IDC_MANAGED_NOTICE) != nullptr) look.notice = ItemText(dialog, IDC_MANAGED_NOTICE);
  return look;
}

// While it lives, every box that opens other than the settings dialog is
// kept and closed: where none may open, one would otherwise wait for ever.
class BoxCatcher {
 public:
  BoxCatcher() : timer_(::SetTimer(nullptr, 0, 20, Catch)) { caught().clear(); }
  ~BoxCatcher() { ::KillTimer(nullptr, timer_); }
  static std::vector<std::string>& caught() {
    static std::vector<std::string> boxes;
    return boxes;
  }

 private:
  static void CALLBACK Catch(HWND, UINT, UINT_PTR, DWORD) {
    for (const ThreadDialog& box : OtherDialogs(nullptr)) {
      if (::GetDlgItem(box.hwnd, IDC_CHECK_SLOT1) != nullptr) continue;
      caught().push_back(box.text);
      ::PostMessageA(box.hwnd, WM_COMMAND, IDCANCEL, 0);
    }
  }
  UINT_PTR timer_;
};

class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ini_ = ProgramFolder() + "\\Morvalen.ini";
    RemoveIni();
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(window_)) ::DestroyWindow(window_);
    DrainQuit();
    RemoveIni();
  }

  void RemoveIni() {
    ::SetFileAttributesA(ini_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(ini_.c_str());
    ::RemoveDirectoryA(ini_.c_str());
  }
  void WriteIni(const char* key, const char* value) {
    ::WritePrivateProfileStringA("Morvalen", key, value, ini_.c_str());
  }
  std::string ReadIni(const char* key) {
    char value[64] = {};
    ::GetPrivateProfileStringA("Morvalen", key, "<none>", value, sizeof value, ini_.c_str());
    return value;
  }
  bool IniExists() { return ::GetFileAttributesA(ini_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  std::string IniBytes() {
    std::string bytes;
    const HANDLE file = ::CreateFileA(ini_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
  }
  // Morvalen.ini in Program Files is the machine's: a standard user may read
  // it, not write it. The read-only attribute makes it so for root too.
  void MakeIniReadOnly(bool readOnly) {
    ::SetFileAttributesA(ini_.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  }
  // Opens the settings dialog, looks at it and closes it with button.
  DialogLook OpenSettingDialog(int button) {
    DialogLook look = {};
    ModalScript()
        .Then([&] {
          std::vector<HWND> open = OpenDialogs();
          if (open.empty()) return false;
          look = LookAtSettingDialog(open[0]);
          ::PostMessageA(::GetDlgItem(open[0], button), BM_CLICK, 0, 0);
          return true;
        })
        .Run([&] {
          Command(ID_TIME_SETTING);
          return 0;
        });
    return look;
  }

  void Start() {
    ASSERT_TRUE(CreateMainFrame(app_, seam_));
    frame_ = static_cast<CMainFrame*>(app_.m_pMainWnd);
    window_ = frame_->GetSafeHwnd();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(window_, message, wParam, lParam);
  }
  void Tick() { Send(WM_TIMER, kFakeTimerId); }
  void Command(UINT id) { Send(WM_COMMAND, id); }
  void Click(UINT button) { Send(WM_TRAYNOTIFY, 1, button); }
  std::string Tip() const { return frame_->trayIcon().szTip; }
  std::string IconShown() const { return IconName(frame_->trayIcon().hIcon); }
  void DrainQuit() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) ::DispatchMessageA(&message);
    }
  }

  // The popup's items as the right button shows them, then closed.
  void ReadPopup(std::vector<UINT>* ids, std::vector<UINT>* states) {
    ModalScript()
        .Then([&] {
          HWND menuWindow = ::FindWindowA("#32768", nullptr);
          HMENU menu = menuWindow ? reinterpret_cast<HMENU>(::SendMessageA(menuWindow, MN_GETHMENU, 0, 0)) : nullptr;
          if (menu == nullptr) return false;
          for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            ids->push_back(::GetMenuItemID(menu, i));
            states->push_back(::GetMenuState(menu, i, MF_BYPOSITION));
          }
          ::EndMenu();
          return true;
        })
        .Run([&] {
          Click(WM_RBUTTONDOWN);
          return 0;
        });
  }

  // What a second request for command finds while the window the first
  // opened shows: whileOpen looks at the frame then, and answer closes it.
  struct SecondRequest {
    HWND first;
    size_t openAfter;
    HWND activeAfter;
  };
  SecondRequest RequestTwice(UINT command, int answer, const std::function<void()>& whileOpen) {
    SecondRequest seen = {};
    ModalScript()
        .Then([&] {
          std::vector<HWND> open = OpenDialogs();
          if (open.empty()) return false;
          seen.first = open[0];
          whileOpen();
          ::SetActiveWindow(window_);
          // Posted, since a second window, were one to open, would run its
          // own loop.
          ::PostMessageA(window_, WM_COMMAND, command, 0);
          return true;
        })
        .Then([&] {
          seen.openAfter = OpenDialogs().size();
          seen.activeAfter = ::GetActiveWindow();
          return AnswerDialogs(answer);
        })
        .Run([&] {
          Command(command);
          return 0;
        });
    return seen;
  }

  CWinApp app_;
  FakeSeam seam_;
  CMainFrame* frame_ = nullptr;
  HWND window_ = nullptr;
  std::string ini_;
};

TEST_F(FrameTest, FirstStartWithoutFileWatchesAndReportsNoSchedule) {
  Start();
  // The watch's state changed nothing the shell had just taken: no modify.
  EXPECT_EQ(seam_.calls, (std::vector<std::string>{"tray add 128 Morvalen", "start timer 1000"}));
  const winsvc::TrayIconData& nid = frame_->trayIcon();
  EXPECT_EQ(nid.cbSize, 88u);
  EXPECT_EQ(nid.uID, 1u);
  EXPECT_EQ(nid.uFlags, 7u);
  EXPECT_EQ(nid.uCallbackMessage, 1124u);
  EXPECT_EQ(nid.hWnd, window_);
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
  EXPECT_TRUE(OpenDialogs().empty());
  EXPECT_FALSE(::IsWindowVisible(window_));
  EXPECT_TRUE(::GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  seam_.calls.clear();
  Tick();
  EXPECT_EQ(seam_.calls, (std::vector<std::string>{std::string("tray modify 128 ") + texts::kTipNoSchedule}));
  EXPECT_FALSE(IniExists()) << "starting must not write the file";
}

TEST_F(FrameTest, StoredSwitchesDecideTheStart) {
  WriteIni("TimerFlag", "0");
  Start();
  EXPECT_EQ(frame_->trayState(), 0);
  EXPECT_EQ(Tip(), texts::kTipWatchOff);
  EXPECT_EQ(IconShown(), "135");
  for (const std::string& call : seam_.calls) EXPECT_NE(call, "start timer 1000");
}

TEST_F(FrameTest, FiringMinuteStopsExitsThenUpdatesTheTray) {
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "7");
  WriteIni("Min", "30");
  WriteIni("Mode", "2");
  Start();
  seam_.minute = 29;
  Tick();
  EXPECT_EQ(Tip(), "あと1分後に電源断します");
  seam_.minute = 30;
  seam_.calls.clear();
  Tick();
  EXPECT_EQ(seam_.calls, (std::vector<std::string>{"stop timer", "exit 12",
                                                   std::string("tray modify 128 ") + texts::kTipNoSchedule}));
  EXPECT_EQ(frame_->fired(), 1);
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH) << "the watch bit stays although the timer stopped";

  // The exit did not happen: the first click switches the stopped watch
  // off, the second starts ticks that report no schedule.
  seam_.calls.clear();
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(Tip(), texts::kTipWatchOff);
  EXPECT_EQ(IconShown(), "135");
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(IconShown(), "128");
  Tick();
  EXPECT_EQ(seam_.calls,
            (std::vector<std::string>{std::string("stop timer"), std::string("tray modify 135 ") + texts::kTipWatchOff,
                                      "start timer 1000", std::string("tray modify 128 ") + texts::kTipWatchOff,
                                      std::string("tray modify 128 ") + texts::kTipNoSchedule}));
}

TEST_F(FrameTest, SwitchesFlipAndOnlyTheMenuWritesThem) {
  Start();
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(frame_->trayState(), 0);
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
  EXPECT_FALSE(IniExists()) << "a left click changes the running state only";

  // clang-format off
  const struct {
    UINT command;
    const char* key;
    const char* written;
  } steps[] = {{ID_TIMER_WATCH, "TimerFlag", "0"}, {ID_TIMER_WATCH, "TimerFlag", "8"},
               {ID_SET_ON_STARTUP, "CheckFlag", "4"}, {ID_SET_ON_STARTUP, "CheckFlag", "0"}};
  // clang-format on
  for (const auto& step : steps) {
    Command(step.command);
    EXPECT_EQ(ReadIni(step.key), step.written) << step.key;
  }
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
}

TEST_F(FrameTest, FailedSwitchWriteIsReported) {
  Start();
  ::CreateDirectoryA(ini_.c_str(), nullptr);  // the file cannot be written now
  ThreadDialog box = {};
  ModalScript().Then(AnswerBox(IDOK, &box)).Run([&] {
    Command(ID_TIMER_WATCH);
    return 0;
  });
  EXPECT_EQ(box.caption, "Morvalen - Error");
  EXPECT_NE(box.text.find(ini_), std::string::npos) << box.text;
  EXPECT_EQ(frame_->trayState(), 0) << "the running state flips all the same";
}

TEST_F(FrameTest, AFileThatCannotBeWrittenGreysTheSwitchesAndTheClickStillSwitches) {
  WriteIni("TimerFlag", "8");
  WriteIni("CheckFlag", "0");
  MakeIniReadOnly(true);
  const std::string before = IniBytes();
  Start();
  BoxCatcher boxes;
  std::vector<UINT> ids, states;
  ReadPopup(&ids, &states);
  ASSERT_EQ(states.size(), 9u);
  EXPECT_TRUE(states[1] & MF_GRAYED) << "set at start-up";
  EXPECT_TRUE(states[2] & MF_GRAYED) << "the watch";
  EXPECT_TRUE(states[2] & MF_CHECKED);
  EXPECT_FALSE(states[0] & MF_GRAYED) << "the schedule still opens";
  EXPECT_FALSE(states[8] & MF_GRAYED) << "exit";
  Command(ID_TIMER_WATCH);
  Command(ID_SET_ON_STARTUP);
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH) << "a command that came all the same changed nothing";
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(frame_->trayState(), 0) << "the click switches the running state";
  EXPECT_EQ(IconShown(), "135");
  DrainQuit();
  EXPECT_EQ(BoxCatcher::caught(), std::vector<std::string>()) << "no error box";
  EXPECT_EQ(IniBytes(), before);
}

TEST_F(FrameTest, AFileThatCannotBeWrittenShowsTheSlotsReadOnlyAndSavesNothing) {
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "9");
  MakeIniReadOnly(true);
  const std::string before = IniBytes();
  Start();
  BoxCatcher boxes;
  const DialogLook look = OpenSettingDialog(IDOK);
  EXPECT_EQ(look.enabledControls, 0);
  EXPECT_EQ(look.notice, texts::kScheduleReadOnly);
  EXPECT_TRUE(OpenDialogs().empty());
  EXPECT_EQ(BoxCatcher::caught(), std::vector<std::string>()) << "閉じる reports nothing";
  EXPECT_EQ(IniBytes(), before);
  EXPECT_EQ(frame_->slots()[0].hour, 9);
  EXPECT_EQ(frame_->slots()[0].enabled, 1);
}

// The answer of the start holds until the dialog opens, which asks again.
TEST_F(FrameTest, WritabilityIsAskedAgainWhenTheDialogOpens) {
  WriteIni("TimerFlag", "8");
  Start();
  // clang-format off
  const struct {
    bool readOnly;
    int enabledControls;  // the three check boxes of unticked slots
    const char* notice;
  } steps[] = {
      {true,  0, texts::kScheduleReadOnly},
      {false, 3, "<none>"},
  };
  // clang-format on
  for (const auto& step : steps) {
    SCOPED_TRACE(step.readOnly ? "read-only" : "writable again");
    MakeIniReadOnly(step.readOnly);
    std::vector<UINT> ids, states;
    ReadPopup(&ids, &states);
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ((states[2] & MF_GRAYED) != 0, !step.readOnly) << "still the answer of before";
    const DialogLook look = OpenSettingDialog(IDCANCEL);
    EXPECT_EQ(look.enabledControls, step.enabledControls);
    EXPECT_EQ(look.notice, step.notice);
    ids.clear();
    states.clear();
    ReadPopup(&ids, &states);
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ((states[1] & MF_GRAYED) != 0, step.readOnly) << "the dialog's answer";
    EXPECT_EQ((states[2] & MF_GRAYED) != 0, step.readOnly);
  }
}

TEST_F(FrameTest, PopupShowsTheSwitchesChecked) {
  WriteIni("CheckFlag", "1");
  WriteIni("TimerFlag", "0");
  // CheckFlag opens the settings dialog inside start-up: cancel it there.
  ModalScript().Then([] { return AnswerDialogs(IDCANCEL); }).Run([&] {
    Start();
    return 0;
  });
  std::vector<UINT> ids, states;
  ReadPopup(&ids, &states);
  ASSERT_EQ(ids, (std::vector<UINT>{ID_TIME_SETTING, ID_SET_ON_STARTUP, ID_TIMER_WATCH, 0, ID_SUPPORT_PAGE, 0,
                                    ID_APP_ABOUT, 0, ID_APP_EXIT}));
  EXPECT_TRUE(states[1] & MF_CHECKED) << "set at start-up is on";
  EXPECT_FALSE(states[2] & MF_CHECKED) << "watch is off";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 0) continue;  // separators
    EXPECT_FALSE(states[i] & (MF_GRAYED | MF_DISABLED)) << "item " << i + 1 << " is enabled";
  }
}

TEST_F(FrameTest, SettingsCommandIsGuardedAndReloadsOnlyOnOk) {
  Start();
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "9");
  std::string tipWhileOpen, iconWhileOpen;
  const SecondRequest second = RequestTwice(ID_TIME_SETTING, IDCANCEL, [&] {
    tipWhileOpen = Tip();
    iconWhileOpen = IconShown();
  });
  EXPECT_EQ(tipWhileOpen, texts::kTipSettingOpen);
  EXPECT_EQ(iconWhileOpen, "135");
  EXPECT_EQ(second.openAfter, 1u);
  EXPECT_NE(second.activeAfter, window_) << "the open dialog came to the front";
  EXPECT_EQ(frame_->slots()[0].hour, 0) << "cancel reloads nothing";
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
  EXPECT_EQ(IconShown(), "128");

  ModalScript().Then([] { return AnswerDialogs(IDOK); }).Run([&] {
    Command(ID_TIME_SETTING);
    return 0;
  });
  EXPECT_EQ(frame_->slots()[0].enabled, 1) << "the dialog showed and wrote back the file's values";
  EXPECT_EQ(frame_->slots()[0].hour, 9);
}

TEST_F(FrameTest, AfterTheDialogTipAndIconFollowTheWatchNow) {
  Start();
  ModalScript()
      .Then([&] {
        if (OpenDialogs().empty()) return false;
        Click(WM_LBUTTONDOWN);  // watch off while the dialog is open
        return AnswerDialogs(IDCANCEL);
      })
      .Run([&] {
        Command(ID_TIME_SETTING);
        return 0;
      });
  EXPECT_EQ(frame_->trayState(), 0);
  EXPECT_EQ(Tip(), texts::kTipWatchOff);
  EXPECT_EQ(IconShown(), "135");
}

TEST_F(FrameTest, MiddleClickPowersOffOnlyOnOk) {
  Start();
  for (int answer : {IDCANCEL, IDOK}) {
    seam_.calls.clear();
    ThreadDialog question = {};
    ModalScript().Then(AnswerBox(answer, &question)).Run([&] {
      Click(WM_MBUTTONDOWN);
      return 0;
    });
    EXPECT_EQ(question.text, texts::kPowerOffQuestion);
    EXPECT_EQ(seam_.calls, answer == IDOK ? std::vector<std::string>{"exit 12"} : std::vector<std::string>{});
  }
  EXPECT_EQ(frame_->fired(), 0);
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
}

TEST_F(FrameTest, ShellRestartAddsTheIconAgain) {
  Start();
  Click(WM_LBUTTONDOWN);
  seam_.calls.clear();
  seam_.iconKnown = false;  // a new shell knows no icon
  Send(::RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_EQ(seam_.calls, (std::vector<std::string>{std::string("tray add 135 ") + texts::kTipWatchOff}));
}

TEST_F(FrameTest, ExitRemovesTheIconBeforeTheWindowGoes) {
  Start();
  seam_.calls.clear();
  Command(ID_APP_EXIT);
  EXPECT_EQ(seam_.calls.size(), 1u);
  EXPECT_EQ(seam_.calls[0].rfind("tray delete", 0), 0u);
  EXPECT_TRUE(seam_.windowAliveAtDelete);
  EXPECT_FALSE(::IsWindow(window_));
  EXPECT_EQ(app_.m_pMainWnd, nullptr);
  frame_ = nullptr;
}

// A nested loop of the frame's (a dialog, a box, the popup menu) is still
// running when the exit arrives: from the menu, or as a WM_CLOSE from outside
// (taskkill without /f, a shutdown tool, an uninstaller). The handler that
// started the loop uses the frame when the loop returns, so the frame must
// outlive it and close only afterwards.
TEST_F(FrameTest, ExitDuringANestedLoopEndsTheLoopFirst) {
  WriteIni("Hour", "5");
  const struct {
    const char* loop;
    UINT command;  // opens it, or 0 for a tray button
    UINT button;
  } loops[] = {{"settings dialog", ID_TIME_SETTING, 0},
               {"version box", ID_APP_ABOUT, 0},
               {"popup menu", 0, WM_RBUTTONDOWN},
               {"power-off question", 0, WM_MBUTTONDOWN}};
  const struct {
    const char* way;
    UINT message;
    WPARAM wParam;
  } exits[] = {{"the menu's exit", WM_COMMAND, ID_APP_EXIT}, {"WM_CLOSE from outside", WM_CLOSE, 0}};
  for (const auto& loop : loops)
    for (const auto& exit : exits) {
      SCOPED_TRACE(testing::Message() << loop.loop << ", " << exit.way);
      Start();
      seam_.calls.clear();
      ModalScript()
          .Then([&] {
            if (OpenDialogs().empty() && !MenuOpen()) return false;
            ::PostMessageA(window_, exit.message, exit.wParam, 0);
            return true;
          })
          .Run([&] {
            if (loop.command != 0)
              Command(loop.command);
            else
              Click(loop.button);
            return 0;
          });
      for (const std::string& call : seam_.calls) EXPECT_EQ(call.rfind("exit", 0), std::string::npos) << call;
      EXPECT_TRUE(::IsWindow(window_)) << "the handler that ran the loop returned to a live frame";
      EXPECT_TRUE(OpenDialogs().empty() && !MenuOpen());
      // The close it held back runs now.
      DrainQuit();
      EXPECT_FALSE(::IsWindow(window_));
      ASSERT_FALSE(seam_.calls.empty());
      EXPECT_EQ(seam_.calls.back().rfind("tray delete", 0), 0u);
      EXPECT_EQ(ReadIni("ExecCheck"), "<none>") << "an ended dialog writes nothing";
    }
  frame_ = nullptr;
}

// The user's OK reaches the power-off question after an exit that arrived
// while it was open: the program is ending, and the OK was for a question
// that no longer stands.
TEST_F(FrameTest, AnOkBehindAnExitPowersNothingOff) {
  for (bool fromMenu : {true, false}) {
    SCOPED_TRACE(fromMenu ? "the menu's exit" : "WM_CLOSE from outside");
    Start();
    seam_.calls.clear();
    ModalScript()
        .Then([&] {
          std::vector<HWND> open = OpenDialogs();
          if (open.empty()) return false;
          if (fromMenu)
            ::PostMessageA(window_, WM_COMMAND, ID_APP_EXIT, 0);
          else
            ::PostMessageA(window_, WM_CLOSE, 0, 0);
          ::PostMessageA(open[0], WM_COMMAND, IDOK, 0);
          return true;
        })
        .Run([&] {
          Click(WM_MBUTTONDOWN);
          return 0;
        });
    for (const std::string& call : seam_.calls) EXPECT_EQ(call.rfind("exit", 0), std::string::npos) << call;
    DrainQuit();
    EXPECT_FALSE(::IsWindow(window_)) << "the exit went on";
  }
  frame_ = nullptr;
}

// Where the user may not shut down (a policy, a remote session) Windows
// refuses the exit: the user is told why, and a timed slot stays fired for
// the run, so that no later slot forces an exit the user now expects none of.
TEST_F(FrameTest, ARefusedExitShowsTheSystemsReason) {
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "7");
  WriteIni("Min", "30");
  WriteIni("Mode", "2");
  WriteIni("ExecCheck2", "1");
  WriteIni("Hour2", "7");
  WriteIni("Min2", "31");
  WriteIni("Mode2", "0");
  char reason[256] = {};
  ASSERT_TRUE(winsvc::DescribeError(ERROR_PRIVILEGE_NOT_HELD, reason, sizeof reason));
  const struct {
    const char* way;
    bool asks;  // the power-off question comes first
    std::function<void()> exit;
    std::vector<std::string> calls;  // up to the box
  } cases[] = {
      {"a timed slot",
       false,
       [this] {
         seam_.minute = 30;
         Tick();
       },
       {"stop timer", "exit 12", std::string("tray modify 128 ") + texts::kTipNoSchedule}},
      {"the middle click's power-off", true, [this] { Click(WM_MBUTTONDOWN); }, {"exit 12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    Start();
    seam_.exitError = ERROR_PRIVILEGE_NOT_HELD;
    seam_.calls.clear();
    std::vector<std::string> callsAtTheBox;
    ThreadDialog box = {};
    ModalScript script;
    if (c.asks) script.Then(AnswerBox(IDOK, nullptr));
    script
        .Then(AnswerBox(IDOK,
                        [&](const ThreadDialog& shown) {
                          box = shown;
                          callsAtTheBox = seam_.calls;
                        }))
        .Run([&] {
          c.exit();
          return 0;
        });
    EXPECT_EQ(callsAtTheBox, c.calls);
    EXPECT_EQ(box.caption, "Morvalen - Error");
    EXPECT_EQ(box.text.rfind(std::string(texts::kActionPowerOff) + "できませんでした", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(reason), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("1314"), std::string::npos) << box.text;
    Send(WM_CLOSE);
    DrainQuit();
  }
  EXPECT_EQ(frame_->fired(), 0) << "the middle click latches nothing";
  frame_ = nullptr;

  // The slot that fired and failed keeps the run from firing slot 2.
  Start();
  seam_.exitError = ERROR_PRIVILEGE_NOT_HELD;
  seam_.minute = 30;
  ModalScript().Then(AnswerBox(IDOK, nullptr)).Run([&] {
    Tick();
    return 0;
  });
  EXPECT_EQ(frame_->fired(), 1);
  Click(WM_LBUTTONDOWN);
  Click(WM_LBUTTONDOWN);  // the stopped watch off and on again
  seam_.minute = 31;
  seam_.calls.clear();
  Tick();
  for (const std::string& call : seam_.calls) EXPECT_EQ(call.rfind("exit", 0), std::string::npos) << call;
}

// The tip's text changes once a minute: the shell is sent a record only when
// it differs from the one it last took, and every re-add is sent whatever
// it holds.
TEST_F(FrameTest, TheShellIsToldOnlyWhatChanged) {
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "8");
  WriteIni("Mode", "1");
  Start();
  const std::string hour = " 128 あと1時間0分後にシャットダウンします";
  const std::string minutes = " 128 あと59分後にシャットダウンします";
  const std::string off = std::string(" 135 ") + texts::kTipWatchOff;
  const std::string onAgain = std::string(" 128 ") + texts::kTipWatchOff;
  // clang-format off
  const struct {
    const char* step;
    std::function<void()> run;
    std::vector<std::string> calls;
  } steps[] = {
      {"first tick", [this] { Tick(); }, {"tray modify" + hour}},
      {"same minute", [this] { Tick(); Tick(); }, {}},
      {"next minute", [this] { seam_.minute = 1; Tick(); }, {"tray modify" + minutes}},
      {"watch off", [this] { Click(WM_LBUTTONDOWN); }, {"stop timer", "tray modify" + off}},
      {"watch on: the icon changes", [this] { Click(WM_LBUTTONDOWN); },
       {"start timer 1000", "tray modify" + onAgain}},
      {"tick", [this] { Tick(); }, {"tray modify" + minutes}},
      {"a new taskbar adds what is shown", [this] {
         seam_.iconKnown = false;
         Send(::RegisterWindowMessageA("TaskbarCreated"));
       }, {"tray add" + minutes}},
      {"a taskbar that refused it", [this] {
         seam_.iconKnown = false;
         seam_.addsToRefuse = 1;
         Send(::RegisterWindowMessageA("TaskbarCreated"));
       }, {"tray add" + minutes + " refused"}},
      {"is sent the same record again", [this] { Tick(); },
       {"tray modify" + minutes + " refused", "tray add" + minutes}},
      {"and then nothing", [this] { Tick(); }, {}},
      {"a shell that lost the icon hears of it at the next change", [this] {
         seam_.iconKnown = false;
         Tick();
         seam_.minute = 2;
         Tick();
       }, {"tray modify 128 あと58分後にシャットダウンします refused", "tray add 128 あと58分後にシャットダウンします"}},
  };
  // clang-format on
  for (const auto& step : steps) {
    seam_.calls.clear();
    step.run();
    EXPECT_EQ(seam_.calls, step.calls) << step.step;
  }
}

// The tray's icons at the size the tray shows, whatever size an earlier
// load of the same resource (the window class's large icon) left cached.
TEST_F(FrameTest, TheTrayIconsAreAtTheSmallIconSize) {
  Start();
  const std::string size =
      std::to_string(::GetSystemMetrics(SM_CXSMICON)) + "x" + std::to_string(::GetSystemMetrics(SM_CYSMICON)) + ":";
  EXPECT_EQ(IconImage(frame_->trayIcon().hIcon).rfind(size, 0), 0u) << "watch on";
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(IconImage(frame_->trayIcon().hIcon).rfind(size, 0), 0u) << "watch off";
  EXPECT_EQ(IconShown(), "135");
}

// A new scale on the frame's monitor (a laptop's scale changed, or the
// taskbar's monitor) brings both icons at that scale's small-icon size, and
// the tray shows the one of the watch's state at once. Wine never sends the
// message itself; the test sends what Windows would.
TEST_F(FrameTest, ANewScaleLoadsTheTrayIconsAtItsSize) {
  Start();
  Click(WM_LBUTTONDOWN);
  // clang-format off
  const struct { UINT dpi; const char* size; } scales[] = {
      {192, "32x32:"}, {144, "24x24:"}, {120, "20x20:"}, {96, "16x16:"}};
  // clang-format on
  for (const auto& scale : scales) {
    SCOPED_TRACE(scale.dpi);
    seam_.calls.clear();
    Send(winsvc::kDpiChangedMessage, MAKEWPARAM(scale.dpi, scale.dpi));
    EXPECT_EQ(IconImage(frame_->trayIcon().hIcon).rfind(scale.size, 0), 0u);
    ASSERT_EQ(seam_.calls.size(), 1u);
    EXPECT_EQ(seam_.calls[0].rfind("tray modify", 0), 0u) << seam_.calls[0];
    EXPECT_EQ(seam_.lastTray.hIcon, frame_->trayIcon().hIcon);
  }
  EXPECT_EQ(IconShown(), "135") << "the watch is still off";
  Click(WM_LBUTTONDOWN);
  EXPECT_EQ(IconShown(), "128");

  seam_.calls.clear();
  Send(winsvc::kDpiChangedMessage, MAKEWPARAM(96, 96));
  Send(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
  EXPECT_TRUE(seam_.calls.empty()) << "the same scale again changes nothing";
  // Should the scale's own message pass the hidden frame by, the broadcast
  // of the system's new metrics brings the icons to the window's scale.
  Send(winsvc::kDpiChangedMessage, MAKEWPARAM(192, 192));
  seam_.calls.clear();
  Send(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
  const std::string size = std::to_string(::GetSystemMetrics(SM_CXSMICON)) + "x";
  EXPECT_EQ(IconImage(frame_->trayIcon().hIcon).rfind(size, 0), 0u);
  EXPECT_EQ(seam_.calls.size(), 1u);
}

// With CheckFlag on the settings dialog runs inside creation, after the icon
// is added and before the timer starts and the icon shows the watch.
TEST_F(FrameTest, StartUpDialogOpensBeforeTheWatchStarts) {
  const std::string settingOpen = std::string(" ") + texts::kTipSettingOpen;
  const struct {
    const char* timerFlag;
    std::vector<std::string> afterTheDialog;
    TrayState state;
  } cases[] = {
      {"8", {"start timer 1000", "tray modify 128" + settingOpen}, FLAG_TIMER_WATCH | FLAG_SET_ON_STARTUP},
      {"0", {std::string("tray modify 135 ") + texts::kTipWatchOff}, FLAG_SET_ON_STARTUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timerFlag);
    WriteIni("CheckFlag", "4");
    WriteIni("TimerFlag", c.timerFlag);
    seam_.calls.clear();
    std::vector<std::string> whileOpen;
    TrayState stateWhileOpen = 0;
    ModalScript()
        .Then([&] {
          if (OpenDialogs().empty()) return false;
          whileOpen = seam_.calls;
          stateWhileOpen = static_cast<CMainFrame*>(app_.m_pMainWnd)->trayState();
          return AnswerDialogs(IDCANCEL);
        })
        .Run([&] {
          Start();
          return 0;
        });
    const std::vector<std::string> opening = {"tray add 128 Morvalen", "tray modify 135" + settingOpen};
    EXPECT_EQ(whileOpen, opening);
    EXPECT_EQ(stateWhileOpen, c.state | FLAG_SETTING_OPEN);
    std::vector<std::string> all = opening;
    all.insert(all.end(), c.afterTheDialog.begin(), c.afterTheDialog.end());
    EXPECT_EQ(seam_.calls, all);
    EXPECT_EQ(frame_->trayState(), c.state);
    Send(WM_CLOSE);
    DrainQuit();
  }
  frame_ = nullptr;
}

TEST_F(FrameTest, ExitDuringTheStartUpDialogLetsCreationFinishFirst) {
  WriteIni("CheckFlag", "1");
  ModalScript()
      .Then([&] {
        if (OpenDialogs().empty()) return false;
        ::PostMessageA(app_.m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return true;
      })
      .Run([&] {
        Start();  // creation succeeds
        return 0;
      });
  EXPECT_TRUE(::IsWindow(window_));
  EXPECT_TRUE(OpenDialogs().empty());
  DrainQuit();
  EXPECT_FALSE(::IsWindow(window_));
  ASSERT_FALSE(seam_.calls.empty());
  EXPECT_EQ(seam_.calls.back().rfind("tray delete", 0), 0u);
  EXPECT_EQ(app_.m_pMainWnd, nullptr);
  frame_ = nullptr;
}

TEST_F(FrameTest, VersionCommandIsGuarded) {
  Start();
  TrayState stateWhileOpen = 0;
  const SecondRequest second = RequestTwice(ID_APP_ABOUT, IDOK, [&] { stateWhileOpen = frame_->trayState(); });
  EXPECT_EQ(stateWhileOpen, FLAG_TIMER_WATCH | FLAG_ABOUT_OPEN);
  EXPECT_EQ(second.openAfter, 1u);
  EXPECT_EQ(second.activeAfter, second.first) << "the open box came to the front";
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
}

// The frame made with a settings path that cannot be formed.
class PathlessFrame : public CMainFrame {
 public:
  PathlessFrame(winsvc::SystemSeam& seam, SettingsPathResult result) : CMainFrame(seam), result_(result) {}

 protected:
  SettingsPathResult FormPath(wchar_t (&path)[kSettingsPathSize]) override {
    memset(path, 0, sizeof path);
    return result_;
  }

 private:
  SettingsPathResult result_;
};

TEST_F(FrameTest, APathThatCannotBeFormedEndsStartUpWithItsBox) {
  const struct {
    SettingsPathResult result;
    const char* text;
  } cases[] = {{SETTINGS_PATH_NO_PROGRAM_PATH, texts::kStartupErrorNoProgramPath},
               {SETTINGS_PATH_NO_FOLDER, texts::kStartupErrorNoFolder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    ThreadDialog box = {};
    bool ownedByTheFrame = false;
    bool created = true;
    ModalScript()
        .Then(AnswerBox(IDOK,
                        [&](const ThreadDialog& shown) {
                          box = shown;
                          ownedByTheFrame = shown.owner == app_.m_pMainWnd->GetSafeHwnd();
                        }))
        .Run([&] {
          created = CreateMainFrame(app_, new PathlessFrame(seam_, c.result));
          return 0;
        });
    EXPECT_FALSE(created);
    EXPECT_EQ(box.caption, "Morvalen - Error");
    EXPECT_EQ(box.text, c.text);
    EXPECT_TRUE(ownedByTheFrame);
    EXPECT_EQ(app_.m_pMainWnd, nullptr);
    EXPECT_TRUE(seam_.calls.empty()) << "no icon, no timer";
    DrainQuit();  // the main window's end asked the loop to quit
  }
  EXPECT_FALSE(IniExists());
}

// At logon the shell's tray may not be ready: the adds it refuses are
// repeated with each tip update until one is taken.
TEST_F(FrameTest, AnIconTheShellRefusedIsAddedOnLaterTicks) {
  seam_.addsToRefuse = 3;
  Start();
  EXPECT_EQ(seam_.calls,
            (std::vector<std::string>{"tray add 128 Morvalen refused", "start timer 1000",
                                      "tray modify 128 Morvalen refused", "tray add 128 Morvalen refused"}));
  seam_.calls.clear();
  // The fourth tick shows what the shell took on the third: nothing to send.
  for (int tick = 0; tick < 4; ++tick) Tick();
  const std::string tip = std::string(" 128 ") + texts::kTipNoSchedule;
  EXPECT_EQ(seam_.calls, (std::vector<std::string>{"tray modify" + tip + " refused", "tray add" + tip + " refused",
                                                   "tray modify" + tip + " refused", "tray add" + tip}));
  EXPECT_TRUE(seam_.iconKnown);
}

// A shell that lost the icon without announcing a new taskbar.
TEST_F(FrameTest, AnIconTheShellLostIsAddedAgainAtTheNextUpdate) {
  // clang-format off
  const struct {
    const char* update;
    UINT button;  // a tray click, or 0 for a tick
    std::vector<std::string> calls;
  } cases[] = {
      {"tick", 0,
       {std::string("tray modify 128 ") + texts::kTipNoSchedule + " refused",
        std::string("tray add 128 ") + texts::kTipNoSchedule}},
      {"left click", WM_LBUTTONDOWN,
       {"stop timer", std::string("tray modify 135 ") + texts::kTipWatchOff + " refused",
        std::string("tray add 135 ") + texts::kTipWatchOff}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.update);
    Start();
    seam_.iconKnown = false;
    seam_.calls.clear();
    if (c.button != 0)
      Click(c.button);
    else
      Tick();
    EXPECT_EQ(seam_.calls, c.calls);
    EXPECT_TRUE(seam_.iconKnown);
    Send(WM_CLOSE);
    DrainQuit();
  }
  frame_ = nullptr;
}

// What a save that failed part way leaves: its first keys written, the rest
// as before. No Windows profile write can be made to fail on its third key,
// so the test puts that file in place itself, between the failed save and
// the cancel.
TEST_F(FrameTest, AfterASaveThatFailedTheSlotsFollowTheFileWhateverTheResult) {
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "9");
  Start();
  ASSERT_EQ(frame_->slots()[0].hour, 9);
  HWND dialog = nullptr;
  ModalScript()
      .Then([&] {
        std::vector<HWND> open = OpenDialogs();
        if (open.empty()) return false;
        dialog = open[0];
        RemoveIni();
        ::CreateDirectoryA(ini_.c_str(), nullptr);  // the save cannot write now
        ::SetDlgItemTextA(dialog, IDC_EDIT_HOUR1, "6");
        ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return true;
      })
      .Then(AnswerBox(IDOK, nullptr, &dialog))  // the error box over the dialog
      .Then([&] {
        if (!OtherDialogs(dialog).empty()) return false;
        RemoveIni();
        WriteIni("ExecCheck", "1");
        WriteIni("Hour", "6");
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
      })
      .Run([&] {
        Command(ID_TIME_SETTING);
        return 0;
      });
  EXPECT_EQ(frame_->slots()[0].hour, 6) << "the slots are what the next start reads";
  EXPECT_EQ(frame_->slots()[0].enabled, 1);
}

// The latch is the run's, not the file's: reading the slots again after the
// dialog lets no other slot fire.
TEST_F(FrameTest, TheLatchSurvivesAReload) {
  WriteIni("ExecCheck", "1");
  WriteIni("Hour", "7");
  WriteIni("Min", "30");
  WriteIni("Mode", "2");
  WriteIni("ExecCheck2", "1");
  WriteIni("Hour2", "7");
  WriteIni("Min2", "32");
  WriteIni("Mode2", "1");
  Start();
  seam_.minute = 30;
  Tick();
  ASSERT_EQ(frame_->fired(), 1);
  ModalScript().Then([] { return AnswerDialogs(IDOK); }).Run([&] {
    Command(ID_TIME_SETTING);
    return 0;
  });
  ASSERT_EQ(ReadIni("Min2"), "32") << "the dialog wrote the slots back";
  // The stopped watch off and on again, and a tick in slot 2's minute.
  Click(WM_LBUTTONDOWN);
  Click(WM_LBUTTONDOWN);
  seam_.minute = 32;
  seam_.calls.clear();
  Tick();
  for (const std::string& call : seam_.calls) EXPECT_EQ(call.rfind("exit", 0), std::string::npos) << call;
  EXPECT_EQ(Tip(), texts::kTipNoSchedule);
  EXPECT_EQ(frame_->fired(), 1);
}

// The frame with the policy keys stood in for: the test sets what they hold.
class PolicyFrame : public CMainFrame {
 public:
  PolicyFrame(winsvc::SystemSeam& seam, const PolicySet& policy, int* reads)
      : CMainFrame(seam), policy_(policy), reads_(reads) {}

 protected:
  PolicySet ReadPolicy() override {
    ++*reads_;
    return policy_;
  }

 private:
  const PolicySet& policy_;
  int* reads_;
};

class PolicyFrameTest : public FrameTest {
 protected:
  void StartManaged() {
    ASSERT_TRUE(CreateMainFrame(app_, new PolicyFrame(seam_, policy_, &reads_)));
    frame_ = static_cast<CMainFrame*>(app_.m_pMainWnd);
    window_ = frame_->GetSafeHwnd();
  }
  void Set(int index, int32_t value) {
    policy_.managed |= 1u << index;
    policy_.values[index] = value;
  }
  void SetSlot(int slot, int32_t enabled, int32_t hour, int32_t minute, int32_t action) {
    const int32_t values[4] = {enabled, hour, minute, action};
    for (int f = 0; f < 4; ++f) Set(SlotValueIndex(slot, f), values[f]);
  }
  void Broadcast(const wchar_t* area) { ::SendMessageW(window_, WM_SETTINGCHANGE, 1, reinterpret_cast<LPARAM>(area)); }
  void WriteSlot1(const char* hour, const char* minute, const char* mode) {
    WriteIni("ExecCheck", "1");
    WriteIni("Hour", hour);
    WriteIni("Min", minute);
    WriteIni("Mode", mode);
  }

  PolicySet policy_ = {};
  int reads_ = 0;
};

TEST_F(PolicyFrameTest, TheTipCountsDownToTheManagedScheduleAndTheFileStaysAsItWas) {
  WriteSlot1("9", "0", "1");
  const std::string before = IniBytes();
  SetSlot(0, 1, 8, 0, END_POWER_OFF);
  StartManaged();
  Tick();
  EXPECT_EQ(Tip(), "あと1時間0分後に電源断します");
  ModalScript().Then([] { return AnswerDialogs(IDOK); }).Run([&] {
    Command(ID_TIME_SETTING);
    return 0;
  });
  Tick();
  EXPECT_EQ(Tip(), "あと1時間0分後に電源断します");
  EXPECT_EQ(IniBytes(), before) << "saving a managed schedule writes nothing";
  seam_.hour = 8;
  seam_.calls.clear();
  Tick();
  EXPECT_EQ(frame_->fired(), 1);
  EXPECT_EQ(seam_.calls[1], "exit 12") << "the managed action is the one forced";
}

TEST_F(PolicyFrameTest, UnderTheWatchPolicyNeitherClickNorMenuSwitchesIt) {
  for (int32_t watch : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "TimerWatch " << watch);
    policy_ = {};
    WriteIni("TimerFlag", watch ? "0" : "8");  // the file says the opposite
    const std::string before = IniBytes();
    Set(POLICY_TIMER_WATCH, watch);
    StartManaged();
    const TrayState watching = watch ? FLAG_TIMER_WATCH : 0;
    EXPECT_EQ(frame_->trayState(), watching);
    Click(WM_LBUTTONDOWN);
    Command(ID_TIMER_WATCH);
    EXPECT_EQ(frame_->trayState(), watching);
    EXPECT_EQ(IniBytes(), before) << "no switch is written";
    std::vector<UINT> ids, states;
    ReadPopup(&ids, &states);
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ((states[2] & MF_CHECKED) != 0, watch != 0);
    EXPECT_TRUE(states[2] & MF_GRAYED) << "the watch's item is greyed";
    EXPECT_FALSE(states[8] & MF_GRAYED) << "exit stays allowed";
    ::DestroyWindow(window_);
    DrainQuit();
  }
  frame_ = nullptr;
}

TEST_F(PolicyFrameTest, UnderTheExitPolicyTheExitCommandDoesNothingButWmCloseStillEnds) {
  Set(POLICY_ALLOW_EXIT, 0);
  StartManaged();
  std::vector<UINT> ids, states;
  ReadPopup(&ids, &states);
  ASSERT_EQ(ids.size(), 9u);
  EXPECT_EQ(ids[8], static_cast<UINT>(ID_APP_EXIT));
  EXPECT_TRUE(states[8] & MF_GRAYED) << "終了 is greyed";
  EXPECT_FALSE(states[2] & MF_GRAYED);
  Command(ID_APP_EXIT);
  ::PostMessageA(window_, WM_COMMAND, ID_APP_EXIT, 0);
  DrainQuit();
  EXPECT_TRUE(::IsWindow(window_)) << "the command sent directly changes nothing";
  for (const std::string& call : seam_.calls) EXPECT_EQ(call.rfind("tray delete", 0), std::string::npos);
  // The package's close before an upgrade, and the end of a session.
  Send(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(window_));
  frame_ = nullptr;
}

TEST_F(PolicyFrameTest, APolicyChangeIsTakenAtTheBroadcastAndAtTheMinutesTimer) {
  WriteSlot1("9", "0", "1");
  const std::string before = IniBytes();
  StartManaged();
  Tick();
  EXPECT_EQ(Tip(), "あと2時間0分後にシャットダウンします");
  const int readsAtStart = reads_;

  SetSlot(0, 1, 7, 30, END_RESTART);
  Broadcast(L"intl");
  EXPECT_EQ(reads_, readsAtStart) << "another area's change reads nothing";
  Broadcast(L"Policy");
  EXPECT_EQ(frame_->slots()[0].hour, 7) << "taken at the broadcast";
  Tick();
  EXPECT_EQ(Tip(), "あと30分後に再起動します");

  // Written without a broadcast: the minute's timer finds it, and a tick
  // does not look.
  Set(SlotValueIndex(0, SLOT_MINUTE), 45);
  const int readsBefore = reads_;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(reads_, readsBefore) << "no tick reads the policy";
  Send(WM_TIMER, kPolicyTimerId);
  EXPECT_EQ(reads_, readsBefore + 1);
  Tick();
  EXPECT_EQ(Tip(), "あと45分後に再起動します");

  // The policy goes: the file's schedule is back, and the file is only read.
  policy_ = {};
  Broadcast(L"Policy");
  Tick();
  EXPECT_EQ(Tip(), "あと2時間0分後にシャットダウンします");
  EXPECT_EQ(IniBytes(), before);
}

TEST_F(PolicyFrameTest, TheWatchFollowsItsPolicyAndGoesBackWhenItGoes) {
  StartManaged();  // no file: the watch is on
  Click(WM_LBUTTONDOWN);
  Click(WM_LBUTTONDOWN);
  seam_.calls.clear();
  Set(SlotValueIndex(1, SLOT_HOUR), 3);
  Broadcast(L"Policy");
  EXPECT_TRUE(seam_.calls.empty()) << "a schedule policy leaves the watch alone";

  Set(POLICY_TIMER_WATCH, 0);
  Broadcast(L"Policy");
  EXPECT_EQ(frame_->trayState(), 0);
  EXPECT_EQ(Tip(), texts::kTipWatchOff);
  policy_ = {};
  seam_.calls.clear();
  Broadcast(L"Policy");
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH) << "the watch from before the policy is back";
  EXPECT_EQ(seam_.calls[0], "start timer 1000");
  EXPECT_FALSE(IniExists());
}

// The user switched the watch before a watch policy came: when the policy
// goes, the user's choice is back, whatever the file held at start.
TEST_F(PolicyFrameTest, APolicyThatGoesBringsBackTheWatchTheUserChose) {
  // clang-format off
  const struct {
    const char* way;
    const char* timerFlagAtStart;  // nullptr: no file
    bool byMenu;                   // else a left click
    int32_t policyWatch;
    TrayState after;
    const char* timerFlagAfter;
  } cases[] = {
      {"on, switched off by the menu, policy on",    nullptr, true,  1, 0,                "0"},
      {"on, switched off by a click, policy on",     nullptr, false, 1, 0,                "<none>"},
      {"on, switched off by the menu, policy off",   nullptr, true,  0, 0,                "0"},
      {"off, switched on by the menu, policy off",   "0",     true,  0, FLAG_TIMER_WATCH, "8"},
      {"off, switched on by a click, policy off",    "0",     false, 0, FLAG_TIMER_WATCH, "0"},
      {"off, switched on by a click, policy on",     "0",     false, 1, FLAG_TIMER_WATCH, "0"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    RemoveIni();
    if (c.timerFlagAtStart != nullptr) WriteIni("TimerFlag", c.timerFlagAtStart);
    policy_ = {};
    StartManaged();
    if (c.byMenu)
      Command(ID_TIMER_WATCH);
    else
      Click(WM_LBUTTONDOWN);
    ASSERT_EQ(frame_->trayState(), c.after);
    Set(POLICY_TIMER_WATCH, c.policyWatch);
    Broadcast(L"Policy");
    EXPECT_EQ(frame_->trayState(), c.policyWatch ? FLAG_TIMER_WATCH : 0) << "the policy's watch";
    policy_ = {};
    seam_.calls.clear();
    Broadcast(L"Policy");
    EXPECT_EQ(frame_->trayState(), c.after) << "the user's watch is back";
    const bool timerRuns = c.after != 0;
    const bool timerWasRunning = c.policyWatch != 0;
    if (timerRuns != timerWasRunning) {
      ASSERT_FALSE(seam_.calls.empty());
      EXPECT_EQ(seam_.calls[0], timerRuns ? "start timer 1000" : "stop timer");
    } else {
      EXPECT_TRUE(seam_.calls.empty());
    }
    EXPECT_EQ(ReadIni("TimerFlag"), c.timerFlagAfter) << "only the menu saved it";
    ::DestroyWindow(window_);
    DrainQuit();
  }
  frame_ = nullptr;
}

// While a policy sets the schedule, the package's repair, an upgrade or the
// user may write the file: when the policy goes, what it gives back is the
// file as it is then, read at that moment and not by a tick.
TEST_F(PolicyFrameTest, APolicyThatGoesBringsBackTheSlotsTheFileHoldsThen) {
  WriteSlot1("9", "0", "1");
  Set(SlotValueIndex(0, SLOT_HOUR), 8);
  StartManaged();
  ASSERT_EQ(frame_->slots()[0].hour, 8);
  WriteIni("Hour", "10");
  WriteIni("Min", "15");
  WriteIni("Mode", "0");
  Tick();
  EXPECT_EQ(frame_->slots()[0].minute, 0) << "a tick reads no file";
  EXPECT_EQ(Tip(), "あと1時間0分後にシャットダウンします");

  policy_ = {};
  Broadcast(L"Policy");
  EXPECT_EQ(frame_->slots()[0].hour, 10);
  EXPECT_EQ(frame_->slots()[0].minute, 15);
  EXPECT_EQ(frame_->slots()[0].action, END_RESTART);
  Tick();
  EXPECT_EQ(Tip(), "あと3時間15分後に再起動します");
}

// The dialog opened under the policy shows the policy's slots and cannot
// change them; when the policy goes meanwhile, its 閉じる writes none of
// them into the file, and the slots in force are the file's.
TEST_F(PolicyFrameTest, APolicyThatGoesWhileTheDialogIsOpenLeavesTheFileAlone) {
  WriteSlot1("9", "0", "1");
  const std::string before = IniBytes();
  SetSlot(0, 1, 8, 30, END_POWER_OFF);
  Set(POLICY_TIMER_WATCH, 0);
  StartManaged();
  ASSERT_EQ(frame_->trayState(), 0);
  TrayState stateWhileOpen = 0;
  int hourWhileOpen = -1;
  ModalScript()
      .Then([&] {
        std::vector<HWND> open = OpenDialogs();
        if (open.empty()) return false;
        policy_ = {};
        Broadcast(L"Policy");
        stateWhileOpen = frame_->trayState();
        hourWhileOpen = frame_->slots()[0].hour;
        ::PostMessageA(::GetDlgItem(open[0], IDOK), BM_CLICK, 0, 0);
        return true;
      })
      .Run([&] {
        Command(ID_TIME_SETTING);
        return 0;
      });
  EXPECT_EQ(stateWhileOpen, FLAG_TIMER_WATCH | FLAG_SETTING_OPEN) << "the watch from before the policy is back";
  EXPECT_EQ(hourWhileOpen, 9);
  EXPECT_TRUE(OpenDialogs().empty());
  EXPECT_EQ(IniBytes(), before) << "the policy's slots were not saved as the user's";
  EXPECT_EQ(frame_->slots()[0].hour, 9);
  EXPECT_EQ(frame_->slots()[0].action, END_SHUTDOWN);
  EXPECT_EQ(frame_->trayState(), FLAG_TIMER_WATCH);
  EXPECT_EQ(IconShown(), "128");
  Tick();
  EXPECT_EQ(Tip(), "あと2時間0分後にシャットダウンします");
}

TEST_F(PolicyFrameTest, APolicyStillWinsOverAFileThatCannotBeWritten) {
  WriteSlot1("9", "0", "1");
  MakeIniReadOnly(true);
  SetSlot(0, 1, 8, 0, END_POWER_OFF);
  StartManaged();
  Tick();
  EXPECT_EQ(Tip(), "あと1時間0分後に電源断します");
  const DialogLook look = OpenSettingDialog(IDOK);
  EXPECT_EQ(look.enabledControls, 0);
  EXPECT_EQ(look.notice, texts::kScheduleManaged) << "the policy's line before the file's";
}

// Restart Manager closes the program before an update replaces its file,
// from the installer's session, and the session's end does the same: the
// program agrees, and ends on WM_ENDSESSION, under a policy that forbids the
// exit too.
TEST_F(PolicyFrameTest, TheEndOfTheSessionEndsTheProgramWhateverTheExitPolicy) {
  // clang-format off
  const struct {
    const char* way;
    LPARAM lParam;
  } ways[] = {
      {"Restart Manager", ENDSESSION_CLOSEAPP},
      {"a logoff",        static_cast<LPARAM>(ENDSESSION_LOGOFF)},
      {"a shutdown",      0},
  };
  // clang-format on
  for (bool exitForbidden : {false, true})
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << way.way << (exitForbidden ? ", AllowExit 0" : ""));
      policy_ = {};
      if (exitForbidden) Set(POLICY_ALLOW_EXIT, 0);
      StartManaged();
      EXPECT_EQ(Send(WM_QUERYENDSESSION, 0, way.lParam), TRUE);
      EXPECT_TRUE(::IsWindow(window_)) << "asking ends nothing";
      seam_.calls.clear();
      Send(WM_ENDSESSION, FALSE, way.lParam);
      EXPECT_TRUE(::IsWindow(window_)) << "a session end called off ends nothing";
      EXPECT_TRUE(seam_.calls.empty());
      Send(WM_ENDSESSION, TRUE, way.lParam);
      EXPECT_FALSE(::IsWindow(window_));
      ASSERT_EQ(seam_.calls.size(), 1u);
      EXPECT_EQ(seam_.calls[0].rfind("tray delete", 0), 0u) << "the icon goes with it";
      EXPECT_EQ(app_.m_pMainWnd, nullptr);
      DrainQuit();
    }
  frame_ = nullptr;
}

// The settings dialog is open when Restart Manager closes the program: the
// dialog ends first, writing nothing, then the program.
TEST_F(PolicyFrameTest, TheEndOfTheSessionEndsAnOpenDialogFirst) {
  Set(POLICY_ALLOW_EXIT, 0);
  StartManaged();
  ModalScript()
      .Then([&] {
        if (OpenDialogs().empty()) return false;
        EXPECT_EQ(Send(WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
        ::PostMessageA(window_, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
        return true;
      })
      .Run([&] {
        Command(ID_TIME_SETTING);
        return 0;
      });
  EXPECT_TRUE(OpenDialogs().empty());
  DrainQuit();
  EXPECT_FALSE(::IsWindow(window_));
  ASSERT_FALSE(seam_.calls.empty());
  EXPECT_EQ(seam_.calls.back().rfind("tray delete", 0), 0u);
  EXPECT_FALSE(IniExists()) << "the ended dialog wrote nothing";
  frame_ = nullptr;
}

TEST_F(PolicyFrameTest, ANewManagedScheduleIsNotANewRun) {
  SetSlot(0, 1, 7, 0, END_POWER_OFF);
  StartManaged();
  Tick();
  ASSERT_EQ(frame_->fired(), 1);
  SetSlot(0, 1, 7, 1, END_POWER_OFF);
  Broadcast(L"Policy");
  seam_.minute = 1;
  seam_.calls.clear();
  Tick();
  for (const std::string& call : seam_.calls) EXPECT_EQ(call.rfind("exit", 0), std::string::npos) << call;
  EXPECT_EQ(Tip(), texts::kTipNoSchedule);
  EXPECT_EQ(frame_->fired(), 1);
}

}  // namespace
