#include "framework/app.h"

#include "winsvc/text.h"
#include "winsvc/window_text.h"

namespace {

CWinApp* g_app = nullptr;

// The title as the program's texts are held, whatever the system's code
// page: the string table keeps it in UTF-16.
void LoadTitle(HINSTANCE module, char (&title)[256]) {
  wchar_t wide[256] = {};
  ::LoadStringW(module, AFX_IDS_APP_TITLE, wide, sizeof wide / sizeof wide[0]);
  winsvc::ToBytes(wide, winsvc::kTextCodePage, title, sizeof title);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName)
    : m_hInstance(::GetModuleHandleW(nullptr)), m_pszAppName(m_title), m_pMainWnd(nullptr), m_title(), m_exitCode(0) {
  if (appName != nullptr)
    ::lstrcpynA(m_title, appName, sizeof m_title);
  else
    LoadTitle(m_hInstance, m_title);
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  // Without a main window nothing could ever end the loop.
  if (m_pMainWnd == nullptr) return ExitInstance();
  MSG msg;
  for (;;) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      m_exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      m_exitCode = -1;
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)); }

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : ::GetModuleHandleW(nullptr); }

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

const char* AfxGetAppName() {
  if (g_app != nullptr) return g_app->m_pszAppName;
  static char title[256];
  static bool loaded = false;
  if (!loaded) {
    LoadTitle(::GetModuleHandleW(nullptr), title);
    loaded = true;
  }
  return title;
}

int AfxMessageBox(const char* text, UINT type, UINT) {
  const HWND owner = g_app != nullptr && g_app->m_pMainWnd != nullptr ? g_app->m_pMainWnd->m_hWnd : nullptr;
  return winsvc::ShowMessageBox(owner, text, AfxGetAppName(), type);
}

int AfxWinMain(HINSTANCE instance) {
  CWinApp* app = g_app;
  if (app == nullptr) return -1;
  app->m_hInstance = instance;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
