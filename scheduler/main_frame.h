// The hidden frame window: owner of the tray icon, the timers and the
// dialogs, receiver of the tray's mouse actions, the popup menu's commands,
// the one-second ticks and the session's end. The settings it runs on are
// its FrameSettings'.
#pragma once
#include "framework/app.h"
#include "framework/window.h"
#include "scheduler/core/policy.h"
#include "scheduler/core/schedule.h"
#include "scheduler/core/settings.h"
#include "scheduler/core/tick.h"
#include "scheduler/frame_settings.h"
#include "winsvc/seam.h"
#include "winsvc/tray.h"

// The shell's notifications for the tray icon; lParam is the mouse message.
const UINT WM_TRAYNOTIFY = WM_USER + 100;

// The minute's timer that reads the policy keys again, for a change written
// without a broadcast (by Intune, or a script). The tick's own timer is
// named by the frame's window handle, which is never this.
const UINT_PTR kPolicyTimerId = 1;
const UINT kPolicyRereadMilliseconds = 60 * 1000;

class CMainFrame : public CFrameWnd, private TickPlatform {
 public:
  // The programs use the real services; tests hand in their own clock,
  // tray, timer and forced exit.
  explicit CMainFrame(winsvc::SystemSeam& seam = winsvc::SystemSeam::Real());

  // What tests look at.
  const winsvc::TrayIconData& trayIcon() const { return m_nid; }
  TrayState trayState() const { return m_trayState; }
  int32_t fired() const { return m_fired; }
  UINT_PTR timerId() const { return m_timerId; }
  const ScheduleSlot (&slots() const)[kSlotCount] { return m_settings.slots(); }
  const PolicySet& policy() const { return m_settings.policy(); }

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // An exit command that a policy forbids is swallowed here, wherever it
  // came from: the menu, or a window that sent it directly.
  BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui) override;

  int OnCreate(LPCREATESTRUCTA createStruct);
  void OnClose();
  void OnTimeSetting();
  void OnSetOnStartup();
  void OnUpdateSetOnStartup(CCmdUI* ui);
  void OnTimerWatch();
  void OnUpdateTimerWatch(CCmdUI* ui);
  void OnUpdateAppExit(CCmdUI* ui);
  void OnAppAbout();
  void OnTimer(UINT_PTR timerId);
  LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnSettingDlgOpened(WPARAM wParam, LPARAM lParam);
  LRESULT OnAboutDlgOpened(WPARAM wParam, LPARAM lParam);
  void OnSupportPage();
  // Restart Manager, before an update replaces the program's file, and the
  // end of the session.
  LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
  LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);
  // Group Policy's broadcast after it applied a policy.
  LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
  // A new scale on the frame's monitor: the tray icons at its size.
  LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // The settings file beside the running executable, formed once at
  // creation. Tests make it fail.
  virtual SettingsPathResult FormPath(wchar_t (&path)[kSettingsPathSize]);
  // The policy keys as they are now. Tests hand in their own.
  virtual PolicySet ReadPolicy();

 private:
  // The tick's platform.
  bool ReadLocalClock(int* hour, int* minute) override;
  void StopTimer() override;
  void ForceExit(unsigned exitFlags) override;
  void UpdateTray() override;
  void DefaultProcessing() override;

  // Takes a changed policy: the slots, and the watch when its policy came,
  // changed or went. The fired latch stays.
  void RefreshPolicy();
  bool SwitchableByMenu() const { return !m_settings.watchManaged() && m_settings.writable(); }
  void ToggleTimerWatch();
  void StartTimer();
  void WriteFixedTip(const char* text);
  void ShowIcon(UINT iconId);
  // Both icons at the tray's size for dpi, unless they are at it already;
  // the one shown is replaced by its new image. True when they were loaded.
  bool LoadTrayIcons(UINT dpi);
  // Always sent: the shell has no icon of ours, or may have none.
  void AddTrayIcon();
  // Hands the record to the shell unless it is the one the shell last took;
  // adds the icon when the shell knows none.
  void ModifyTray();
  void RememberTrayShown(bool accepted);
  // The icon for the watch's state, and its tip while the watch is off (the
  // ticks write the countdown), shown in the tray.
  void ShowWatchState();
  // Marks the setting state, runs the settings dialog and reloads the slots
  // when it wrote to the file.
  void RunSettingDialog();
  void WriteSwitch(const char* key, TrayState flag);
  // runs: the UTF-16 texts (a path) that stand in the text.
  void ShowError(const char* text, const Utf16Runs& runs);
  void PopUpMenu();
  void AskPowerOff();
  // The error box for an exit Windows refused, with its reason.
  void ReportExitFailure(UINT exitFlags, DWORD error);

  // Every nested message loop the frame starts (dialogs, boxes, the popup
  // menu) goes through here, so that an exit chosen meanwhile is held back
  // until the loop has returned.
  template <class Run>
  auto RunModal(Run run) -> decltype(run());
  void EndModalLoops();

  winsvc::TrayIconData m_nid;
  TrayState m_trayState;
  HANDLE m_hToken;
  HWND m_hSettingDlg;
  HWND m_hAboutDlg;
  UINT_PTR m_timerId;
  int32_t m_fired;

  FrameSettings m_settings;
  winsvc::SystemSeam& m_seam;
  winsvc::ScopedIcon m_iconWatchOn;
  winsvc::ScopedIcon m_iconWatchOff;
  // The record the shell last accepted, while it holds our icon.
  winsvc::TrayIconData m_trayShown;
  bool m_trayShownValid;
  // An exit a tick forced and Windows refused, reported once the tick is
  // over: 0, or its flags and error.
  UINT m_failedExitFlags;
  DWORD m_failedExitError;
  UINT m_taskbarCreated;  // the shell's broadcast after Explorer restarts
  UINT m_iconDpi;         // the scale the tray's icons were loaded for
  int m_modalDepth;
  bool m_exitPending;
};

// Start-up after the single-instance check: registers the frame's class and
// creates the hidden frame as the application's main window. False when the
// frame's window could not be made. Tests run it with their own seam.
bool CreateMainFrame(CWinApp& app, winsvc::SystemSeam& seam);
// The same with a frame the caller made on the heap, which tests derive
// from; on failure the frame is gone.
bool CreateMainFrame(CWinApp& app, CMainFrame* frame);
