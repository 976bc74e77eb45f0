#include "framework/window.h"

#include "framework/app.h"
#include "framework/internal.h"
#include "winsvc/text.h"
#include "winsvc/window_text.h"

namespace framework {

CurrentMessage g_currentMessage = {};

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message) {
  if (message == WM_COMMAND) return nullptr;
  for (; map != nullptr; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry)
      if (entry->message == message) return entry;
  return nullptr;
}

const MessageMapEntry* FindCommandEntry(const MessageMap* map, UINT code, UINT id) {
  for (; map != nullptr; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry)
      if (entry->message == WM_COMMAND && entry->code == code && entry->id == id) return entry;
  return nullptr;
}

}  // namespace framework

namespace {

const wchar_t kObjectProperty[] = L"FrameworkWindowObject";

// The object whose CreateEx is running: the first message of its window
// attaches it, before WM_NCCREATE (WM_GETMINMAXINFO comes first).
CWnd* g_creating = nullptr;
// And the creation structure it was given, for its WM_CREATE handler.
CREATESTRUCTA* g_creatingStruct = nullptr;

// The object is gone without a window ever having been attached to it.
void AbandonCreation(CWnd* wnd) {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == wnd) app->m_pMainWnd = nullptr;
}

}  // namespace

// CCmdTarget

const framework::MessageMap* CCmdTarget::GetThisMessageMap() {
  static const framework::MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  static const framework::MessageMap map = {nullptr, entries};
  return &map;
}

const framework::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code, CCmdUI* ui) {
  const framework::MessageMapEntry* entry = framework::FindCommandEntry(GetMessageMap(), code, id);
  if (entry == nullptr) return FALSE;
  // The handler may end this object (a frame closing); nothing is touched
  // after it.
  entry->thunk(this, 0, reinterpret_cast<LPARAM>(ui));
  return TRUE;
}

// CCmdUI

void CCmdUI::SetCheck(int check) {
  ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::Enable(BOOL on) { ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED)); }

// CWnd

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  return hwnd ? static_cast<CWnd*>(::GetPropW(hwnd, kObjectProperty)) : nullptr;
}

void CWnd::Attach(HWND hwnd) {
  m_hWnd = hwnd;
  ::SetPropW(hwnd, kObjectProperty, this);
}

void CWnd::Detach() {
  ::RemovePropW(m_hWnd, kObjectProperty);
  m_hWnd = nullptr;
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  PostNcDestroy();
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, void* param) {
  CREATESTRUCTA cs = {};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = static_cast<LONG>(style);
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = menu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) {
    AbandonCreation(this);
    PostNcDestroy();
    return FALSE;
  }
  CWnd* const outer = g_creating;
  CREATESTRUCTA* const outerStruct = g_creatingStruct;
  g_creating = this;
  g_creatingStruct = &cs;
  // A Unicode window, so that every text it and its children show reads the
  // same on any system. A class given as an atom goes as it is.
  const winsvc::WideText wideClass(IS_INTRESOURCE(cs.lpszClass) ? nullptr : cs.lpszClass);
  const winsvc::WideText wideName(cs.lpszName);
  const HWND hwnd = ::CreateWindowExW(
      cs.dwExStyle, IS_INTRESOURCE(cs.lpszClass) ? reinterpret_cast<LPCWSTR>(cs.lpszClass) : wideClass.Get(),
      cs.lpszName ? wideName.Get() : nullptr, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent,
      cs.hMenu, cs.hInstance, cs.lpCreateParams);
  const bool attached = g_creating != this;
  g_creating = outer;
  g_creatingStruct = outerStruct;
  if (attached) {
    // A window whose creation failed after it was attached has been through
    // WM_NCDESTROY, and a frame has freed itself: this object is not read.
    return hwnd != nullptr;
  }
  // A class whose procedure is not the framework's, or no window at all.
  if (hwnd != nullptr) ::DestroyWindow(hwnd);
  AbandonCreation(this);
  PostNcDestroy();
  return FALSE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd != nullptr && ::DestroyWindow(m_hWnd); }

void CWnd::SetWindowText(const char* text) { winsvc::ShowText(m_hWnd, text); }

int CWnd::GetWindowText(char* buffer, int size) const {
  if (size <= 0) return 0;
  winsvc::ReadSystemText(m_hWnd, buffer, size);
  return lstrlenA(buffer);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return winsvc::ShowMessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

int CWnd::MessageBox(const char* text, const Utf16Runs& runs, const char* caption, UINT type) {
  return winsvc::ShowMessageBox(m_hWnd, text, runs, caption ? caption : AfxGetAppName(), type);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (cs.lpszClass == nullptr)
    cs.lpszClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  return cs.lpszClass != nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  if (const framework::MessageMapEntry* entry = framework::FindMessageEntry(GetMessageMap(), message))
    return entry->thunk(this, wParam, lParam);
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const framework::CurrentMessage& current = framework::g_currentMessage;
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr); }

LRESULT CALLBACK FrameworkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr) {
    if (g_creating == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    wnd = g_creating;
    g_creating = nullptr;
    wnd->Attach(hwnd);
  }
  framework::MessageScope scope(hwnd, message, wParam, lParam);
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // Only WM_NCDESTROY reads the object after its handler: every other
  // handler may have destroyed the window and freed the object.
  if (message == WM_NCDESTROY) wnd->Detach();
  return result;
}

// CFrameWnd

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CLOSE()
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

BOOL CFrameWnd::OnCmdMsg(UINT id, UINT code, CCmdUI* ui) {
  if (CWnd::OnCmdMsg(id, code, ui)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code, ui);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) { return CWnd::PreCreateWindow(cs); }

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT, BOOL systemMenu) {
  if (systemMenu) return;
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or nested popup
    CCmdUI ui(popup, static_cast<UINT>(i), id);
    OnCmdMsg(id, framework::kCodeUpdateCommandUi, &ui);
  }
}

namespace {

// Appends ":" and the value in hex; the names stay short and need no
// formatter.
char* AppendHex(char* out, UINT_PTR value) {
  *out++ = ':';
  for (int shift = static_cast<int>(sizeof value * 8) - 4; shift >= 0; shift -= 4)
    *out++ = "0123456789abcdef"[(value >> shift) & 0xF];
  return out;
}

}  // namespace

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // One name per set of properties, as each class has its properties fixed.
  static const char kPrefix[] = "Framework";
  static char name[sizeof kPrefix + 5 * (1 + 2 * sizeof(UINT_PTR))];
  const HINSTANCE instance = AfxGetInstanceHandle();
  char* out = name + sizeof kPrefix - 1;
  ::CopyMemory(name, kPrefix, sizeof kPrefix - 1);
  out = AppendHex(out, reinterpret_cast<UINT_PTR>(instance));
  out = AppendHex(out, classStyle);
  out = AppendHex(out, reinterpret_cast<UINT_PTR>(cursor));
  out = AppendHex(out, reinterpret_cast<UINT_PTR>(background));
  out = AppendHex(out, reinterpret_cast<UINT_PTR>(icon));
  *out = '\0';
  // A Unicode class: its windows get their messages in UTF-16.
  wchar_t wideName[sizeof name];
  for (size_t i = 0; i < sizeof name; ++i) wideName[i] = static_cast<unsigned char>(name[i]);
  WNDCLASSW wc = {};
  if (::GetClassInfoW(instance, wideName, &wc)) return name;
  wc.style = classStyle;
  wc.lpfnWndProc = FrameworkWindowProc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = wideName;
  return ::RegisterClassW(&wc) ? name : nullptr;
}

namespace framework {

LPCREATESTRUCTA CreateStructFor(LPARAM lParam) {
  // Only CreateEx makes the framework's windows, so its structure is there;
  // the system's numbers (a default position made real) are copied in.
  static CREATESTRUCTA none;
  CREATESTRUCTA* cs = g_creatingStruct ? g_creatingStruct : &none;
  if (const CREATESTRUCTW* given = reinterpret_cast<const CREATESTRUCTW*>(lParam)) {
    cs->lpCreateParams = given->lpCreateParams;
    cs->hInstance = given->hInstance;
    cs->hMenu = given->hMenu;
    cs->hwndParent = given->hwndParent;
    cs->cy = given->cy;
    cs->cx = given->cx;
    cs->y = given->y;
    cs->x = given->x;
    cs->style = given->style;
    cs->dwExStyle = given->dwExStyle;
  }
  return cs;
}

}  // namespace framework
