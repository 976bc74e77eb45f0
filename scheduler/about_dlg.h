// The version box.
#pragma once
#include "framework/framework.h"

// Sent to the owner from the dialog's initialisation; lParam is the
// dialog's own window, so that the owner can bring it to the front.
const UINT WM_ABOUTDLG_OPENED = WM_USER + 101;

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  ~CAboutDlg() override {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
};
