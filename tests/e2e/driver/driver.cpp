// Drives another program's windows from outside, for the end-to-end tests.
// One command per run; the answer goes to standard output, the exit code is
// 0 when the command succeeded. Windows are found by their exact caption
// among the top-level windows of the desktop named with --desktop (the Wine
// virtual desktop the program under test runs in).
//
//   driver [--desktop NAME] wait-window TITLE SECONDS
//   driver [--desktop NAME] wait-gone TITLE SECONDS
//   driver [--desktop NAME] rect TITLE                 -> "x y width height"
//   driver [--desktop NAME] text TITLE CONTROL-ID      -> the control's text
//   driver [--desktop NAME] wait-text TITLE CONTROL-ID TEXT SECONDS
//   driver [--desktop NAME] checked TITLE CONTROL-ID   -> 0, 1 or 2
//   driver [--desktop NAME] enabled TITLE CONTROL-ID   -> 0 or 1
//   driver [--desktop NAME] progress TITLE CONTROL-ID  -> the bar's position
//   driver [--desktop NAME] set-text TITLE CONTROL-ID TEXT
//   driver [--desktop NAME] click TITLE CONTROL-ID
//   driver [--desktop NAME] click-timed TITLE CONTROL-ID SECONDS
//                                                      -> ms from the click until TITLE owns a window (its box)
//   driver [--desktop NAME] close TITLE
//   driver [--desktop NAME] wait-owned TITLE SECONDS   -> caption of a window TITLE owns (a box, a picker)
//   driver link-target LINK-PATH                       -> the path a shortcut file points to
//   driver [--desktop NAME] windows                    -> "caption|class|x y w h" lines
//   driver [--desktop NAME] desktop-rect               -> the desktop's "x y width height"
//
// A title may be given as "class:NAME" to find a window by its class instead.
// Texts are read from the windows in UTF-16 and printed as UTF-8, and the
// arguments are taken as the system passes them in UTF-16, so that the
// answers are the same under every code page.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "tests/win32/link_target.h"

namespace {

HDESK g_desktop = NULL;

void PrintUtf8(const wchar_t* text) {
  char bytes[4096] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
  fputs(bytes, stdout);
}

void PrintLine(const wchar_t* text) {
  PrintUtf8(text);
  fputc('\n', stdout);
}

struct Search {
  const wchar_t* caption;
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  Search* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t text[512] = {};
  if (search->className) {
    GetClassNameW(window, text, 512);
    if (lstrcmpiW(text, search->className) != 0) return TRUE;
  } else {
    GetWindowTextW(window, text, 512);
    if (wcscmp(text, search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND FindTopWindow(const wchar_t* title) {
  Search search = {title, NULL, NULL};
  if (wcsncmp(title, L"class:", 6) == 0) search.className = title + 6;
  if (g_desktop)
    EnumDesktopWindows(g_desktop, MatchWindow, reinterpret_cast<LPARAM>(&search));
  else
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls, since the program under test runs on its own and nothing tells the
// driver when a window appears.
HWND WaitForWindow(const wchar_t* title, double seconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindTopWindow(title);
    if (window) return window;
    if (GetTickCount() - start >= static_cast<DWORD>(seconds * 1000)) return NULL;
    Sleep(50);
  }
}

HWND Control(const wchar_t* title, const wchar_t* id) {
  HWND window = FindTopWindow(title);
  if (!window) {
    fputs("no window \"", stderr);
    fputws(title, stderr);
    fputs("\"\n", stderr);
    return NULL;
  }
  HWND control = GetDlgItem(window, _wtoi(id));
  if (!control) fprintf(stderr, "no control %d\n", _wtoi(id));
  return control;
}

// WM_GETTEXT rather than GetWindowText, which does not read another
// process's controls.
void ReadText(HWND window, wchar_t (&text)[1024]) {
  text[0] = L'\0';
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
}

bool TextIs(const wchar_t* title, const wchar_t* id, const wchar_t* expected) {
  HWND window = FindTopWindow(title);
  if (!window) return false;
  HWND control = GetDlgItem(window, _wtoi(id));
  if (!control) return false;
  wchar_t text[1024];
  ReadText(control, text);
  return wcscmp(text, expected) == 0;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t caption[512] = {};
  wchar_t className[256] = {};
  GetWindowTextW(window, caption, 512);
  GetClassNameW(window, className, 256);
  RECT rect;
  GetWindowRect(window, &rect);
  PrintUtf8(caption);
  fputc('|', stdout);
  PrintUtf8(className);
  printf("|%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return TRUE;
}

struct Owned {
  HWND owner;
  HWND found;
};

BOOL CALLBACK MatchOwned(HWND window, LPARAM data) {
  Owned* owned = reinterpret_cast<Owned*>(data);
  if (window != owned->owner && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == owned->owner) {
    owned->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindOwned(HWND owner) {
  Owned owned = {owner, NULL};
  if (g_desktop)
    EnumDesktopWindows(g_desktop, MatchOwned, reinterpret_cast<LPARAM>(&owned));
  else
    EnumWindows(MatchOwned, reinterpret_cast<LPARAM>(&owned));
  return owned.found;
}

int PrintLinkTarget(const wchar_t* linkPath) {
  const std::wstring target = LinkTarget(linkPath);
  if (target.empty()) return 1;
  PrintLine(target.c_str());
  return 0;
}

int Usage() {
  fputs("usage: driver [--desktop NAME] COMMAND ARGS...\n", stderr);
  return 2;
}

bool Is(const wchar_t* command, const wchar_t* name) { return wcscmp(command, name) == 0; }
double Seconds(const wchar_t* text) { return _wtof(text); }

int Run(int argc, wchar_t** argv) {
  if (argc < 1) return Usage();
  const wchar_t* command = argv[0];
  if (Is(command, L"windows")) {
    if (g_desktop)
      EnumDesktopWindows(g_desktop, ListWindow, 0);
    else
      EnumWindows(ListWindow, 0);
    return 0;
  }
  if (Is(command, L"desktop-rect")) {
    RECT rect;
    GetWindowRect(GetDesktopWindow(), &rect);
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return 0;
  }
  if (argc < 2) return Usage();
  if (Is(command, L"link-target") && argc == 2) return PrintLinkTarget(argv[1]);
  const wchar_t* title = argv[1];
  if (Is(command, L"wait-window") && argc == 3) return WaitForWindow(title, Seconds(argv[2])) ? 0 : 1;
  if (Is(command, L"wait-owned") && argc == 3) {
    HWND owner = WaitForWindow(title, Seconds(argv[2]));
    if (!owner) return 1;
    const DWORD start = GetTickCount();
    HWND owned;
    while ((owned = FindOwned(owner)) == NULL) {
      if (GetTickCount() - start >= static_cast<DWORD>(Seconds(argv[2]) * 1000)) return 1;
      Sleep(50);
    }
    wchar_t caption[512] = {};
    GetWindowTextW(owned, caption, 512);
    PrintLine(caption);
    return 0;
  }
  if (Is(command, L"wait-gone") && argc == 3) {
    const DWORD start = GetTickCount();
    while (FindTopWindow(title)) {
      if (GetTickCount() - start >= static_cast<DWORD>(Seconds(argv[2]) * 1000)) return 1;
      Sleep(50);
    }
    return 0;
  }
  if (Is(command, L"rect") && argc == 2) {
    HWND window = FindTopWindow(title);
    if (!window) return 1;
    RECT rect;
    GetWindowRect(window, &rect);
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return 0;
  }
  if (Is(command, L"close") && argc == 2) {
    HWND window = FindTopWindow(title);
    if (!window) return 1;
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (Is(command, L"wait-text") && argc == 5) {
    const DWORD start = GetTickCount();
    while (!TextIs(title, argv[2], argv[3])) {
      if (GetTickCount() - start >= static_cast<DWORD>(Seconds(argv[4]) * 1000)) return 1;
      Sleep(50);
    }
    return 0;
  }
  if (argc < 3) return Usage();
  HWND control = Control(title, argv[2]);
  if (!control) return 1;
  if (Is(command, L"text") && argc == 3) {
    wchar_t text[1024];
    ReadText(control, text);
    PrintLine(text);
    return 0;
  }
  if (Is(command, L"checked") && argc == 3) {
    printf("%d\n", static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0)));
    return 0;
  }
  if (Is(command, L"enabled") && argc == 3) {
    printf("%d\n", IsWindowEnabled(control) ? 1 : 0);
    return 0;
  }
  if (Is(command, L"progress") && argc == 3) {
    printf("%d\n", static_cast<int>(SendMessageW(control, PBM_GETPOS, 0, 0)));
    return 0;
  }
  if (Is(command, L"set-text") && argc == 4) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
    return 0;
  }
  if (Is(command, L"click-timed") && argc == 4) {
    // For the installation benchmark: one process clicks and watches, so
    // that no program start falls inside the time.
    HWND owner = FindTopWindow(title);
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    PostMessageW(control, BM_CLICK, 0, 0);
    const double limit = Seconds(argv[3]);
    for (;;) {
      QueryPerformanceCounter(&now);
      const double seconds = static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
      if (FindOwned(owner)) {
        printf("%.1f\n", seconds * 1000);
        return 0;
      }
      if (seconds >= limit) return 1;
      Sleep(2);
    }
  }
  if (Is(command, L"click") && argc == 3) {
    // Posted, so that a button whose handler opens a modal box does not keep
    // the driver waiting.
    PostMessageW(control, BM_CLICK, 0, 0);
    return 0;
  }
  return Usage();
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL) return 2;
  int first = 1;
  // A shortcut file is read without any desktop: the one named may be gone
  // already, with the program that ran in it.
  const bool needsDesktop = !(argc > 3 && wcscmp(argv[3], L"link-target") == 0);
  if (argc > 2 && wcscmp(argv[1], L"--desktop") == 0) first = 3;
  if (first == 3 && needsDesktop) {
    // The desktop appears only once the program under test has started in
    // it, which may take a while in a fresh Wine session.
    const DWORD start = GetTickCount();
    while ((g_desktop = OpenDesktopW(argv[2], 0, FALSE, GENERIC_ALL)) == NULL && GetTickCount() - start < 30000)
      Sleep(100);
    if (!g_desktop) {
      fputs("no desktop\n", stderr);
      return 2;
    }
    // The window functions look at the thread's own desktop.
    SetThreadDesktop(g_desktop);
  }
  const int result = Run(argc - first, argv + first);
  fflush(stdout);
  LocalFree(argv);
  return result;
}
