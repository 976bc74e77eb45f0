// The floor for the footprint benchmark: the least a program doing the tray
// program's job can do. A hidden tool window owns a tray icon and rewrites
// its tooltip from the local clock once a second; nothing else.
#include <windows.h>
#include <shellapi.h>
#include <time.h>

namespace {

const UINT kTrayMessage = WM_USER + 100;
NOTIFYICONDATAA g_icon;

void RewriteTip() {
  const time_t now = time(NULL);
  const struct tm* local = localtime(&now);
  ZeroMemory(g_icon.szTip, 64);
  if (local) wsprintfA(g_icon.szTip, "%02d:%02d", local->tm_hour, local->tm_min);
  Shell_NotifyIconA(NIM_MODIFY, &g_icon);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      RewriteTip();
      return 0;
    case WM_CLOSE:
      Shell_NotifyIconA(NIM_DELETE, &g_icon);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "ReferenceTray";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "ReferenceTray", "ReferenceTray", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);

  g_icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  g_icon.hWnd = window;
  g_icon.uID = 1;
  g_icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  g_icon.uCallbackMessage = kTrayMessage;
  g_icon.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  lstrcpyA(g_icon.szTip, "ReferenceTray");
  Shell_NotifyIconA(NIM_ADD, &g_icon);
  SetTimer(window, 1, 1000, NULL);

  MSG message;
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
