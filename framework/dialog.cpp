#include "framework/dialog.h"

#include <commctrl.h>

#include "framework/app.h"
#include "framework/internal.h"
#include "winsvc/text.h"

namespace {

// The 16-bit numbers the resource compiler stores for the two messages.
const WORD kInitListAddString = 0x0401;
const WORD kInitComboAddString = 0x0403;
// The resource type of dialog initialisation data.
const WORD kDlgInitType = 240;

// The common controls come in when the first dialog opens, not at start:
// a tray program that only ticks most of the day should not carry the
// library, over a megabyte, all that time. Loaded by its base name, the
// manifest's side-by-side version 6 is the one found; it stays loaded.
void EnsureCommonControls() {
  static bool done = false;
  if (done) return;
  typedef BOOL(WINAPI * InitFunction)(const INITCOMMONCONTROLSEX*);
  const HMODULE library = ::LoadLibraryW(L"comctl32.dll");
  const InitFunction init = library ? reinterpret_cast<InitFunction>(reinterpret_cast<void (*)()>(
                                          ::GetProcAddress(library, "InitCommonControlsEx")))
                                    : nullptr;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  done = init != nullptr && init(&controls) != FALSE;
}

}  // namespace

BOOL ExecuteDlgInit(HWND dialog, HINSTANCE module, UINT templateId) {
  const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(kDlgInitType));
  if (found == nullptr) return TRUE;
  const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
  if (data == nullptr) return FALSE;
  bool wellFormed = true;
  const bool complete = framework::ForEachDlgInitEntry(
      data, ::SizeofResource(module, found), [&](WORD id, WORD message, const BYTE* bytes, DWORD length) {
        const UINT sent = message == kInitListAddString    ? LB_ADDSTRING
                          : message == kInitComboAddString ? CB_ADDSTRING
                                                           : 0;
        if (sent == 0) return;
        // A text must end inside its own entry, or the control would read
        // on into the next one.
        if (length == 0 || bytes[length - 1] != 0) {
          wellFormed = false;
          return;
        }
        // The data's texts are the programs' own, in code page 932.
        const winsvc::WideText text(reinterpret_cast<const char*>(bytes));
        ::SendDlgItemMessageW(dialog, id, sent, 0, reinterpret_cast<LPARAM>(text.Get()));
      });
  return complete && wellFormed;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) { control.m_hWnd = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id); }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent), m_leftToDefault(false) {}

INT_PTR CDialog::DoModal() {
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  if (m_pParentWnd == nullptr) {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr) owner = app->m_pMainWnd->m_hWnd;
  }
  EnsureCommonControls();
  // Through the W function, the template's texts reach the controls as
  // they are stored, in UTF-16, whatever the system's code page.
  return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDHelp), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  ExecuteDlgInit(m_hWnd, AfxGetResourceHandle(), m_nIDHelp);
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT, WPARAM, LPARAM) {
  m_leftToDefault = true;
  return 0;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->Attach(hwnd);
    framework::MessageScope scope(hwnd, message, wParam, lParam);
    return dialog->OnInitDialog();
  }
  // Before WM_INITDIALOG no object is attached, and the dialog manager
  // handles those messages alone.
  CDialog* dialog = static_cast<CDialog*>(FromHandlePermanent(hwnd));
  if (dialog == nullptr) return FALSE;
  const bool outer = dialog->m_leftToDefault;
  dialog->m_leftToDefault = false;
  LRESULT result;
  {
    framework::MessageScope scope(hwnd, message, wParam, lParam);
    result = dialog->WindowProc(message, wParam, lParam);
  }
  const bool leftToDefault = dialog->m_leftToDefault;
  dialog->m_leftToDefault = outer;
  if (message == WM_NCDESTROY) {
    dialog->Detach();
    return FALSE;
  }
  if (leftToDefault) return FALSE;
  ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}
