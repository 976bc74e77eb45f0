// Thin wrappers over the standard and common controls and menus: the
// handle and the messages the programs send.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "framework/window.h"

class CEdit : public CWnd {};

class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
  void SetCheck(int check) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
};

class CComboBox : public CWnd {
 public:
  int GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)); }
  // CB_ERR (-1) when no entry is selected.
  int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)); }
  // An index outside the list clears the selection and gives CB_ERR.
  int SetCurSel(int index) {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
  }
};

class CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(short lower, short upper) { ::SendMessageW(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
};

// A menu. One loaded by LoadMenu belongs to this object and is destroyed
// with it unless DestroyMenu did so first; a popup from GetSubMenu is a view
// owned by its parent object and valid while the parent lives.
class CMenu {
 public:
  CMenu() : m_hMenu(nullptr), m_owned(false), m_views(nullptr), m_nextView(nullptr) {}
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);
  // The popup at position, or null when that item opens none.
  CMenu* GetSubMenu(int position);
  // flags are the TPM_ flags; the choice reaches owner as WM_COMMAND.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
  BOOL DestroyMenu();

  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }

  HMENU m_hMenu;

 private:
  bool m_owned;
  CMenu* m_views;     // popups handed out by GetSubMenu
  CMenu* m_nextView;  // next sibling in the parent's list
};
