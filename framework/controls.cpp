#include "framework/controls.h"

#include <new>

#include "framework/app.h"

CMenu::~CMenu() {
  while (m_views != nullptr) {
    CMenu* next = m_views->m_nextView;
    delete m_views;
    m_views = next;
  }
  if (m_owned && m_hMenu != nullptr) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::LoadMenu(UINT id) {
  if (m_owned && m_hMenu != nullptr) ::DestroyMenu(m_hMenu);
  m_hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
  m_owned = m_hMenu != nullptr;
  return m_owned;
}

CMenu* CMenu::GetSubMenu(int position) {
  const HMENU popup = ::GetSubMenu(m_hMenu, position);
  if (popup == nullptr) return nullptr;
  for (CMenu* view = m_views; view != nullptr; view = view->m_nextView)
    if (view->m_hMenu == popup) return view;
  CMenu* view = new (std::nothrow) CMenu;
  if (view == nullptr) return nullptr;
  view->m_hMenu = popup;
  view->m_nextView = m_views;
  m_views = view;
  return view;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  const BOOL destroyed = ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  m_owned = false;
  return destroyed;
}
