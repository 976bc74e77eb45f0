// The application object, the message loop and the framework's message box.
#pragma once
#include <windows.h>

#include "framework/resource_ids.h"
#include "framework/window.h"

// One per program, usually static. Constructing it makes it the program's
// application object until it is destroyed.
class CWinApp : public CCmdTarget {
 public:
  // Without a name, the title is string AFX_IDS_APP_TITLE of the program.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // FALSE ends the program without running the message loop.
  virtual BOOL InitInstance() { return TRUE; }
  // The message loop: runs until the main window's destruction posts
  // WM_QUIT, then returns ExitInstance().
  virtual int Run();
  // The program's exit code.
  virtual int ExitInstance() { return m_exitCode; }

  // Controls have looked three-dimensional by themselves since Windows 95;
  // kept so that start-up code reads as it always has.
  BOOL Enable3dControls() { return TRUE; }

  HICON LoadIcon(UINT id) const;
  // id is one of the system's IDC_ numbers.
  HCURSOR LoadStandardCursor(const char* id) const { return ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id)); }

  HINSTANCE m_hInstance;
  const char* m_pszAppName;  // the title, in code page 932; never null
  // The main window: its destruction ends Run; messages boxes and dialogs
  // without an owner of their own are owned by it. Cleared when it is gone.
  CWnd* m_pMainWnd;

 protected:
  // ID_APP_EXIT: asks the main window to close.
  void OnAppExit();
  DECLARE_MESSAGE_MAP()

 private:
  char m_title[256];
  int m_exitCode;
};

CWinApp* AfxGetApp();
// The module holding the program's resources.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The application title; with no application object, the string resource
// of the program, or an empty text when it has none.
const char* AfxGetAppName();
// A modal box captioned with the application title, owned by the main
// window when there is one.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);

// Called by WinMain: runs the application object.
int AfxWinMain(HINSTANCE instance);
