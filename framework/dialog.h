// Modal dialogs built from templates, and their control members.
#pragma once
#include <windows.h>

#include "framework/window.h"

class CDialog;

// Handed to DoDataExchange. Control binding only: no value is moved.
struct CDataExchange {
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Binds a control member to the dialog's control with this id.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  // The template's resource id and the owner; without one, the dialog is
  // owned by the application's main window, if any.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Runs the dialog in a nested message loop; the value given to EndDialog,
  // IDOK or IDCANCEL from the standard buttons, Esc and the close box; -1
  // when the template could not be made into a dialog.
  virtual INT_PTR DoModal();
  void EndDialog(int result) { ::EndDialog(m_hWnd, result); }
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

 protected:
  // Fills list and combo boxes from the template's initialisation data and
  // binds the control members; TRUE puts the focus on the first tab stop.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnOK();
  virtual void OnCancel();

  // A dialog's default processing is the dialog manager's, which runs once
  // the dialog procedure says it left the message alone.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDHelp;  // the template id
  CWnd* m_pParentWnd;
  DECLARE_MESSAGE_MAP()

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool m_leftToDefault;
};

// Sends the entries of the dialog initialisation resource (type 240) with
// the template's id to the dialog's controls. TRUE also when there is none;
// FALSE when the data is malformed (entries before the fault are sent).
BOOL ExecuteDlgInit(HWND dialog, HINSTANCE module, UINT templateId);

namespace framework {
// The entries of dialog initialisation data: per entry a 16-bit control id
// (0 ends the data), a 16-bit message, a 32-bit length and that many bytes.
// Messages keep their 16-bit numbers: 0x0401 adds a list box string, 0x0403
// a combo box string. Calls visit(id, message, bytes, length) for each
// complete entry; false when the data ends inside an entry.
template <class Visit>
bool ForEachDlgInitEntry(const BYTE* data, DWORD size, Visit visit) {
  DWORD at = 0;
  for (;;) {
    if (size - at < 2) return false;
    const WORD id = static_cast<WORD>(data[at] | data[at + 1] << 8);
    if (id == 0) return true;
    if (size - at < 8) return false;
    const WORD message = static_cast<WORD>(data[at + 2] | data[at + 3] << 8);
    const DWORD length = static_cast<DWORD>(data[at + 4]) | static_cast<DWORD>(data[at + 5]) << 8 |
                         static_cast<DWORD>(data[at + 6]) << 16 | static_cast<DWORD>(data[at + 7]) << 24;
    at += 8;
    if (length > size - at) return false;
    visit(id, message, data + at, length);
    at += length;
  }
}
}  // namespace framework
