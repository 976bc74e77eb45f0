// Command targets, windows and frame windows.
#pragma once
#include <windows.h>

#include "common/text_format.h"
#include "framework/message_map.h"

// Anything that has a message map and can take commands.
class CCmdTarget {
 public:
  virtual ~CCmdTarget() {}

  // Runs the handler bound to the command or notification (code, id), or
  // with code kCodeUpdateCommandUi the update handler, giving it ui. TRUE
  // when a handler ran.
  virtual BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui);

 protected:
  static const framework::MessageMap* GetThisMessageMap();
  virtual const framework::MessageMap* GetMessageMap() const;
};

// What an update handler is given for one popup item, before the popup shows.
class CCmdUI {
 public:
  CCmdUI(HMENU menu, UINT index, UINT id) : m_hMenu(menu), m_nIndex(index), m_nID(id) {}
  void SetCheck(int check = 1);
  void Enable(BOOL on = TRUE);

  HMENU m_hMenu;
  UINT m_nIndex;  // position in the popup
  UINT m_nID;
};

// A window. An object made with CreateEx is the window's own: the window's
// messages run through the object's message map until WM_NCDESTROY, after
// which the object is detached and PostNcDestroy runs. An object bound to a
// dialog control (DDX_Control) only holds the handle.
class CWnd : public CCmdTarget {
 public:
  CWnd() : m_hWnd(nullptr) {}
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }

  // Creates a window of a class whose procedure is the framework's (one from
  // AfxRegisterWndClass). Runs PreCreateWindow first; WM_CREATE and its
  // handler run inside. FALSE when the window was not created; a frame has
  // then already been freed.
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menu, void* param = nullptr);
  BOOL DestroyWindow();

  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  // Brings this window to the front of its thread's windows; returns the
  // window that was active.
  HWND SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
  // The programs' texts are code page 932 bytes: shown from that code page
  // whatever the system's.
  void SetWindowText(const char* text);
  // What the user typed (a number), in the system's code page:
  // zero-terminated in buffer, cut between characters to size - 1 bytes; the
  // length copied.
  int GetWindowText(char* buffer, int size) const;
  // Messages that carry no text; a text goes through the wrappers above.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }
  // A modal box owned by this window; without a caption, the application's
  // title. With runs, those UTF-16 texts (a path inside the message) stand
  // in the text where they were formatted.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
  int MessageBox(const char* text, const Utf16Runs& runs, const char* caption, UINT type);

  // The object that owns hwnd through CreateEx or a running dialog, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);

  HWND m_hWnd;

 protected:
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  // Runs the message through the message map; what no entry takes goes to
  // DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // After the window is gone and the object detached.
  virtual void PostNcDestroy() {}
  // The default processing of the message being handled now.
  LRESULT Default();

  void Attach(HWND hwnd);
  // Called for WM_NCDESTROY once the handlers have seen it: detaches the
  // object; the main window's end also ends the message loop.
  void Detach();

  friend LRESULT CALLBACK FrameworkWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend class CDialog;
  DECLARE_MESSAGE_MAP()

 private:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam);
};

// The top-level window of an application. Closing it destroys it, and the
// object frees itself after its window is gone, so a frame must be made
// with new. Commands it has no handler for go on to the application object.
class CFrameWnd : public CWnd {
 public:
  BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void PostNcDestroy() override;

  void OnClose();
  // Runs the update handler of every command item before the popup shows.
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL systemMenu);
  DECLARE_MESSAGE_MAP()
};

// Registers (once) a Unicode window class with the framework's window
// procedure and these properties, and returns its generated name, which
// stays valid until the next call. Null when registration failed.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                HICON icon = nullptr);

LRESULT CALLBACK FrameworkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
