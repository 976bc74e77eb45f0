/*
 * The version box, which on opening sends its window handle to its owner, if it has one, and waits
 * until the owner has handled it.
 */
#include "scheduler/about_dlg.h"

#include "scheduler/resources/resource.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (const HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
    ::SendMessageW(owner, WM_ABOUTDLG_OPENED, 0, reinterpret_cast<LPARAM>(m_hWnd));
  return TRUE;
}
