/*
 * Creates a plain window without WS_VISIBLE, so it stays off the screen. Its message map sends
 * both opening messages to Record, which keeps a notice only if the message is the constructor's
 * and answers 0 either way.
 */
#include "tests/win32/notice_window.h"

#include "scheduler/about_dlg.h"
#include "scheduler/setting_dlg.h"

NoticeWindow::NoticeWindow(UINT message) : message_(message) {
  CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr);
}

LRESULT NoticeWindow::OnSettingDlgOpened(WPARAM wParam, LPARAM lParam) {
  return Record(WM_SETTINGDLG_OPENED, wParam, lParam);
}

LRESULT NoticeWindow::OnAboutDlgOpened(WPARAM wParam, LPARAM lParam) {
  return Record(WM_ABOUTDLG_OPENED, wParam, lParam);
}

LRESULT NoticeWindow::Record(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == message_) notices.push_back({wParam, reinterpret_cast<HWND>(lParam)});
  return 0;
}

BEGIN_MESSAGE_MAP(NoticeWindow, CWnd)
  ON_MESSAGE(WM_SETTINGDLG_OPENED, OnSettingDlgOpened)
  ON_MESSAGE(WM_ABOUTDLG_OPENED, OnAboutDlgOpened)
END_MESSAGE_MAP()
