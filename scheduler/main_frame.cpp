#include "scheduler/main_frame.h"

#include <string.h>

#include "common/text_format.h"
#include "common/utf16.h"
#include "framework/app.h"
#include "framework/controls.h"
#include "scheduler/about_dlg.h"
#include "scheduler/core/texts.h"
#include "scheduler/error_caption.h"
#include "scheduler/policy_registry.h"
#include "scheduler/resources/resource.h"
#include "scheduler/setting_dlg.h"
#include "scheduler/settings_file.h"
#include "winsvc/errors.h"
#include "winsvc/power.h"
#include "winsvc/shell.h"
#include "winsvc/timer.h"

namespace {

const UINT kTickMilliseconds = 1000;
const UINT kTrayIconId = 1;
// A box raised by a tick, a tray click or the tray's menu belongs to the
// hidden tool window, which has no taskbar button and no right to the
// foreground: without these it may open behind the active window and wait
// there unseen (learn.microsoft.com, "MessageBox function": MB_SETFOREGROUND,
// MB_TOPMOST).
const UINT kBoxToTheFront = MB_SETFOREGROUND | MB_TOPMOST;

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND(ID_TIME_SETTING, OnTimeSetting)
  ON_COMMAND(ID_SET_ON_STARTUP, OnSetOnStartup)
  ON_UPDATE_COMMAND_UI(ID_SET_ON_STARTUP, OnUpdateSetOnStartup)
  ON_COMMAND(ID_TIMER_WATCH, OnTimerWatch)
  ON_UPDATE_COMMAND_UI(ID_TIMER_WATCH, OnUpdateTimerWatch)
  ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateAppExit)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_WM_TIMER()
  ON_MESSAGE(WM_TRAYNOTIFY, OnTrayNotify)
  ON_MESSAGE(WM_SETTINGDLG_OPENED, OnSettingDlgOpened)
  ON_MESSAGE(WM_ABOUTDLG_OPENED, OnAboutDlgOpened)
  ON_COMMAND(ID_SUPPORT_PAGE, OnSupportPage)
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
  ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
  ON_MESSAGE(WM_ENDSESSION, OnEndSession)
  ON_MESSAGE(winsvc::kDpiChangedMessage, OnDpiChanged)
END_MESSAGE_MAP()

CMainFrame::CMainFrame(winsvc::SystemSeam& seam)
    : m_trayState(0),
      m_hToken(nullptr),
      m_hSettingDlg(nullptr),
      m_hAboutDlg(nullptr),
      m_timerId(0),
      m_fired(0),
      m_seam(seam),
      m_trayShownValid(false),
      m_failedExitFlags(0),
      m_failedExitError(0),
      m_taskbarCreated(winsvc::TaskbarCreatedMessage()),
      m_iconDpi(0),
      m_modalDepth(0),
      m_exitPending(false) {
  memset(&m_nid, 0, sizeof m_nid);
  memset(&m_trayShown, 0, sizeof m_trayShown);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) { return CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE; }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A restarted shell has forgotten every icon; without ours the program
  // would go on forcing the computer off with nothing to see or stop it.
  if (message == m_taskbarCreated && m_taskbarCreated != 0 && m_nid.hWnd != nullptr) {
    AddTrayIcon();
    return 0;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::OnCmdMsg(UINT id, UINT code, CCmdUI* ui) {
  if (id == ID_APP_EXIT && code != framework::kCodeUpdateCommandUi && !m_settings.exitAllowed()) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, ui);
}

int CMainFrame::OnCreate(LPCREATESTRUCTA) {
  if (Default() == -1) return -1;

  const ErrorCaption caption = FormatErrorCaption();
  wchar_t path[kSettingsPathSize] = {};
  switch (FormPath(path)) {
    case SETTINGS_PATH_OK:
      break;
    case SETTINGS_PATH_NO_PROGRAM_PATH:
      MessageBox(texts::kStartupErrorNoProgramPath, caption.text, MB_OK);
      return -1;
    case SETTINGS_PATH_NO_FOLDER:
      MessageBox(texts::kStartupErrorNoFolder, caption.text, MB_OK);
      return -1;
  }

  m_nid.cbSize = sizeof m_nid;
  m_nid.hWnd = m_hWnd;
  m_nid.uID = kTrayIconId;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = WM_TRAYNOTIFY;
  LoadTrayIcons(winsvc::WindowDpi(m_hWnd));
  ShowIcon(IDR_MAINFRAME);
  WriteFixedTip(AfxGetAppName());
  winsvc::LetTaskbarCreatedThrough(m_hWnd, m_taskbarCreated);
  AddTrayIcon();

  m_settings.Load(path, ReadPolicy());
  m_trayState = m_settings.watchAtStart() ? FLAG_TIMER_WATCH : 0;
  winsvc::EnableShutdownPrivilege(&m_hToken);
  if (m_settings.dialogAtStart()) m_trayState |= FLAG_SET_ON_STARTUP;

  if (m_trayState & FLAG_SET_ON_STARTUP) RunSettingDialog();

  if (m_trayState & FLAG_TIMER_WATCH) StartTimer();
  ShowWatchState();
  // Not through the seam: the tests' timer stands in for the tick's alone.
  winsvc::StartTimer(m_hWnd, kPolicyTimerId, kPolicyRereadMilliseconds);
  return 0;
}

void CMainFrame::OnClose() {
  if (m_modalDepth > 0) {
    // A handler further down the stack still runs a dialog or a box and
    // will use the frame when it returns: end those loops first; the last
    // of them to return closes the frame.
    m_exitPending = true;
    EndModalLoops();
    return;
  }
  m_seam.NotifyTray(winsvc::TRAY_DELETE, &m_nid);
  m_trayShownValid = false;
  CFrameWnd::OnClose();
}

void CMainFrame::OnTimeSetting() {
  if (m_trayState & FLAG_SETTING_OPEN) {
    ::SetActiveWindow(m_hSettingDlg);
    return;
  }
  RunSettingDialog();
  ShowWatchState();
}

void CMainFrame::OnSetOnStartup() {
  // Greyed while the file cannot be written; a command that comes all the
  // same changes nothing.
  if (!m_settings.writable()) return;
  m_trayState ^= FLAG_SET_ON_STARTUP;
  WriteSwitch(kCheckFlagKey, FLAG_SET_ON_STARTUP);
}

void CMainFrame::OnUpdateSetOnStartup(CCmdUI* ui) {
  ui->SetCheck(m_trayState & FLAG_SET_ON_STARTUP ? 1 : 0);
  if (!m_settings.writable()) ui->Enable(FALSE);
}

void CMainFrame::OnTimerWatch() {
  // Under the watch's policy, or while the file cannot be written, the item
  // is greyed; a command that comes all the same changes nothing and writes
  // nothing. The left click still switches the running state.
  if (!SwitchableByMenu()) return;
  ToggleTimerWatch();
  WriteSwitch(kTimerFlagKey, FLAG_TIMER_WATCH);
}

void CMainFrame::OnUpdateTimerWatch(CCmdUI* ui) {
  ui->SetCheck(m_trayState & FLAG_TIMER_WATCH ? 1 : 0);
  if (!SwitchableByMenu()) ui->Enable(FALSE);
}

void CMainFrame::OnUpdateAppExit(CCmdUI* ui) {
  if (!m_settings.exitAllowed()) ui->Enable(FALSE);
}

void CMainFrame::OnAppAbout() {
  if (m_trayState & FLAG_ABOUT_OPEN) {
    ::SetActiveWindow(m_hAboutDlg);
    return;
  }
  m_trayState |= FLAG_ABOUT_OPEN;
  RunModal([] {
    CAboutDlg dialog;
    return dialog.DoModal();
  });
  m_trayState &= ~FLAG_ABOUT_OPEN;
}

void CMainFrame::OnTimer(UINT_PTR timerId) {
  if (timerId == kPolicyTimerId) {
    RefreshPolicy();
    return;
  }
  RunTick({m_nid.szTip, m_trayState, &m_settings.slots(), &m_fired}, *this);
  // After the tick, whose calls keep their order and whose tip is shown:
  // the box waits for the user, and the timer is already stopped.
  if (m_failedExitFlags != 0) {
    const UINT flags = m_failedExitFlags;
    m_failedExitFlags = 0;
    ReportExitFailure(flags, m_failedExitError);
  }
}

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam) {
  switch (lParam) {
    case WM_LBUTTONDOWN:
      if (!m_settings.watchManaged()) ToggleTimerWatch();
      break;
    case WM_RBUTTONDOWN:
      PopUpMenu();
      break;
    case WM_MBUTTONDOWN:
      AskPowerOff();
      break;
  }
  return 0;
}

LRESULT CMainFrame::OnSettingDlgOpened(WPARAM, LPARAM lParam) {
  m_hSettingDlg = reinterpret_cast<HWND>(lParam);
  return 0;
}

LRESULT CMainFrame::OnAboutDlgOpened(WPARAM, LPARAM lParam) {
  m_hAboutDlg = reinterpret_cast<HWND>(lParam);
  return 0;
}

void CMainFrame::OnSupportPage() { winsvc::OpenWebAddress(texts::kSupportPageUrl); }

LRESULT CMainFrame::OnSettingChange(WPARAM, LPARAM lParam) {
  // Group Policy broadcasts the text "Policy" once it has applied a policy
  // (https://learn.microsoft.com/windows/win32/winmsg/wm-settingchange); the
  // frame's window is Unicode, so the text comes in UTF-16.
  const wchar_t* area = reinterpret_cast<const wchar_t*>(lParam);
  if (area != nullptr && ::lstrcmpiW(area, L"Policy") == 0) RefreshPolicy();
  // A new scale also changes the system's metrics, which every top-level
  // window hears of, hidden or not: should the scale's own message have
  // passed the hidden frame by, the icons follow here.
  if (LoadTrayIcons(winsvc::WindowDpi(m_hWnd))) ModifyTray();
  return 0;
}

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM) {
  // Restart Manager asks with ENDSESSION_CLOSEAPP in lParam before an update
  // replaces a file the program holds; the session's end asks without it.
  // The program has nothing to save and agrees at once, whatever the exit
  // policy says ("WM_QUERYENDSESSION message", learn.microsoft.com: return
  // TRUE, and leave the clean-up to WM_ENDSESSION).
  return TRUE;
}

LRESULT CMainFrame::OnEndSession(WPARAM ending, LPARAM) {
  // With ENDSESSION_CLOSEAPP the program must close, and Restart Manager
  // starts it again after the update ("WM_ENDSESSION message"; "Using
  // Restart Manager with an Existing Installer"): a per-machine upgrade runs
  // in another session, where no message of the package's reaches the
  // program. The exit policy forbids the user's exit, not Windows' own.
  if (ending) OnClose();
  return 0;
}

LRESULT CMainFrame::OnDpiChanged(WPARAM wParam, LPARAM) {
  // The hidden frame stands on the taskbar's monitor, and Windows tells a
  // per-monitor aware top-level window when that monitor's scale changes
  // (learn.microsoft.com, "WM_DPICHANGED message"): the tray shows the
  // small-icon size of the new scale.
  if (LoadTrayIcons(LOWORD(wParam))) ModifyTray();
  return 0;
}

bool CMainFrame::LoadTrayIcons(UINT dpi) {
  if (dpi == m_iconDpi) return false;
  m_iconDpi = dpi;
  const bool off = m_nid.hIcon != nullptr && m_nid.hIcon == m_iconWatchOff.Get();
  m_iconWatchOn.Reset(winsvc::LoadTrayIcon(AfxGetResourceHandle(), IDR_MAINFRAME, dpi));
  m_iconWatchOff.Reset(winsvc::LoadTrayIcon(AfxGetResourceHandle(), IDI_WATCH_OFF, dpi));
  if (m_nid.hIcon != nullptr) ShowIcon(off ? IDI_WATCH_OFF : IDR_MAINFRAME);
  return true;
}

bool CMainFrame::ReadLocalClock(int* hour, int* minute) { return m_seam.ReadLocalClock(hour, minute); }
void CMainFrame::StopTimer() { m_seam.StopTimer(m_hWnd, m_timerId); }
void CMainFrame::ForceExit(unsigned exitFlags) {
  const DWORD error = m_seam.ForceExitWindows(exitFlags);
  if (error == ERROR_SUCCESS) return;
  m_failedExitFlags = exitFlags;
  m_failedExitError = error;
}
void CMainFrame::UpdateTray() { ModifyTray(); }
void CMainFrame::DefaultProcessing() { Default(); }

SettingsPathResult CMainFrame::FormPath(wchar_t (&path)[kSettingsPathSize]) { return FormSettingsPath(path); }

PolicySet CMainFrame::ReadPolicy() {
  PolicyRegistry registry;
  return ::ReadPolicy(registry);
}

void CMainFrame::RefreshPolicy() {
  if (m_settings.TakePolicy(ReadPolicy(), (m_trayState & FLAG_TIMER_WATCH) != 0) != WATCH_UNCHANGED) ToggleTimerWatch();
}

void CMainFrame::ToggleTimerWatch() {
  if (m_trayState & FLAG_TIMER_WATCH) {
    m_trayState &= ~FLAG_TIMER_WATCH;
    m_seam.StopTimer(m_hWnd, m_timerId);
  } else {
    m_trayState |= FLAG_TIMER_WATCH;
    StartTimer();
  }
  ShowWatchState();
}

void CMainFrame::ShowWatchState() {
  if (m_trayState & FLAG_TIMER_WATCH) {
    ShowIcon(IDR_MAINFRAME);
  } else {
    WriteFixedTip(texts::kTipWatchOff);
    ShowIcon(IDI_WATCH_OFF);
  }
  ModifyTray();
}

void CMainFrame::StartTimer() {
  m_timerId = m_seam.StartTimer(m_hWnd, reinterpret_cast<UINT_PTR>(m_hWnd), kTickMilliseconds);
}

void CMainFrame::WriteFixedTip(const char* text) { WriteTip(m_nid.szTip, text); }

void CMainFrame::ShowIcon(UINT iconId) {
  m_nid.hIcon = iconId == IDI_WATCH_OFF ? m_iconWatchOff.Get() : m_iconWatchOn.Get();
}

void CMainFrame::AddTrayIcon() { RememberTrayShown(m_seam.NotifyTray(winsvc::TRAY_ADD, &m_nid)); }

void CMainFrame::ModifyTray() {
  // The tip's text changes once a minute, and every call costs the shell
  // (the desktop's explorer and wineserver) far more than the tick itself.
  if (m_trayShownValid && memcmp(&m_nid, &m_trayShown, sizeof m_nid) == 0) return;
  // The shell refuses a change to an icon it does not know: at logon its
  // tray may not have been ready for the first add, or it may have lost the
  // icon since. Without one the program would force the computer off with
  // nothing to see or stop it, so each refused change adds the icon, with
  // what it should show now; the ticks repeat that until the shell takes it.
  if (m_seam.NotifyTray(winsvc::TRAY_MODIFY, &m_nid))
    RememberTrayShown(true);
  else
    AddTrayIcon();
}

void CMainFrame::RememberTrayShown(bool accepted) {
  m_trayShownValid = accepted;
  if (accepted) m_trayShown = m_nid;
}

void CMainFrame::RunSettingDialog() {
  m_trayState |= FLAG_SETTING_OPEN;
  WriteFixedTip(texts::kTipSettingOpen);
  ShowIcon(IDI_WATCH_OFF);
  ModifyTray();
  CSettingDlg dialog(nullptr, m_settings.policy(), m_settings.AskWritable());
  RunModal([&] { return dialog.DoModal(); });
  // A save that failed part way has left its first keys in the file, and
  // the user may cancel after it: whatever the result, once the dialog has
  // written the slots are read back, so that the countdown always shows what
  // the next start will do.
  if (dialog.TouchedFile()) m_settings.ReloadSlots();
  m_trayState &= ~FLAG_SETTING_OPEN;
}

void CMainFrame::WriteSwitch(const char* key, TrayState flag) {
  if (m_settings.WriteSwitch(key, FormatSwitch(m_trayState, flag).text)) return;
  // The running state has flipped; the user must know that the next start
  // will not follow it. The path stays UTF-16 beside the bytes.
  char text[sizeof texts::kSwitchNotSavedFormat];
  Utf16Runs path;
  FormatText(text, sizeof text, texts::kSwitchNotSavedFormat, {WideArg(AsUtf16(m_settings.path()))}, &path);
  ShowError(text, path);
}

void CMainFrame::ShowError(const char* text, const Utf16Runs& runs) {
  const ErrorCaption caption = FormatErrorCaption();
  RunModal([&] { return MessageBox(text, runs, caption.text, MB_OK | MB_ICONERROR | kBoxToTheFront); });
}

void CMainFrame::PopUpMenu() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_MAINFRAME)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  POINT cursor;
  ::GetCursorPos(&cursor);
  SetForegroundWindow();
  RunModal([&] { return popup->TrackPopupMenu(0, cursor.x, cursor.y, this); });
  // Without a message of its own after the popup, the shell may not close
  // the menu when the user clicks elsewhere the next time.
  PostMessage(WM_NULL);
  popup->DestroyMenu();
  menu.DestroyMenu();
}

void CMainFrame::AskPowerOff() {
  SetForegroundWindow();
  const int answer = RunModal([] { return AfxMessageBox(texts::kPowerOffQuestion, MB_OKCANCEL | kBoxToTheFront); });
  // An exit chosen while the question was open dismissed it: not an OK.
  if (answer != IDOK || m_exitPending) return;
  const UINT flags = EndActionExitFlags(END_POWER_OFF);
  const DWORD error = m_seam.ForceExitWindows(flags);
  if (error != ERROR_SUCCESS) ReportExitFailure(flags, error);
}

void CMainFrame::ReportExitFailure(UINT exitFlags, DWORD error) {
  const char* action = "";
  const EndAction actions[] = {END_RESTART, END_SHUTDOWN, END_POWER_OFF};
  for (EndAction code : actions)
    if (EndActionExitFlags(code) == exitFlags) action = EndActionName(code);
  char cause[256];
  winsvc::DescribeError(error, cause, sizeof cause);
  char text[512];
  FormatText(text, sizeof text, texts::kExitFailedFormat, {Arg(action), Arg(cause), Arg(static_cast<int32_t>(error))});
  ShowError(text, Utf16Runs());
}

template <class Run>
auto CMainFrame::RunModal(Run run) -> decltype(run()) {
  ++m_modalDepth;
  const auto result = run();
  if (--m_modalDepth == 0 && m_exitPending) PostMessage(WM_CLOSE);
  return result;
}

namespace {

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  char className[16] = {};
  ::GetClassNameA(window, className, sizeof className);
  // Dialogs and message boxes are of the dialog class; IDCANCEL ends each
  // as its Esc key would, writing nothing.
  if (strcmp(className, "#32770") == 0) ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

}  // namespace

void CMainFrame::EndModalLoops() {
  ::EndMenu();
  ::EnumThreadWindows(::GetCurrentThreadId(), CancelDialog, 0);
}

bool CreateMainFrame(CWinApp& app, winsvc::SystemSeam& seam) { return CreateMainFrame(app, new CMainFrame(seam)); }

bool CreateMainFrame(CWinApp& app, CMainFrame* frame) {
  const char* className = AfxRegisterWndClass(0, app.LoadStandardCursor(IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), app.LoadIcon(IDR_MAINFRAME));
  // The main window before it exists: its creation, and a settings dialog
  // opened during it, already find it as the owner.
  app.m_pMainWnd = frame;
  if (!frame->CreateEx(WS_EX_TOOLWINDOW, className, app.m_pszAppName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr)) {
    // The framework has freed the frame and cleared the pointer.
    return false;
  }
  frame->ShowWindow(SW_HIDE);
  frame->UpdateWindow();
  return true;
}
