// A framework window to own the dialog under test; it records the opening
// notices of the one kind the test listens for.
#pragma once
#include <windows.h>

#include <vector>

#include "framework/framework.h"

class NoticeWindow : public CWnd {
 public:
  struct Notice {
    WPARAM wParam;
    HWND dialog;
  };
  explicit NoticeWindow(UINT message);
  std::vector<Notice> notices;

 protected:
  LRESULT OnSettingDlgOpened(WPARAM wParam, LPARAM lParam);
  LRESULT OnAboutDlgOpened(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT Record(UINT message, WPARAM wParam, LPARAM lParam);

  UINT message_;
};
