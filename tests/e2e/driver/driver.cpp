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
//   driver [--desktop NAME] close TITLE
//   driver [--desktop NAME] wait-owned TITLE SECONDS   -> caption of a window TITLE owns (a box, a picker)
//   driver link-target LINK-PATH                       -> the path a shortcut file points to
//   driver [--desktop NAME] windows                    -> "caption|class|x y w h" lines
//   driver [--desktop NAME] desktop-rect               -> the desktop's "x y width height"
//
// A title may be given as "class:NAME" to find a window by its class instead.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

HDESK g_desktop = NULL;

struct Search {
  const char* caption;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  Search* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  char text[512] = {};
  if (search->className) {
    GetClassNameA(window, text, sizeof text);
    if (lstrcmpiA(text, search->className) != 0) return TRUE;
  } else {
    GetWindowTextA(window, text, sizeof text);
    if (strcmp(text, search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND FindTopWindow(const char* title) {
  Search search = {title, NULL, NULL};
  if (strncmp(title, "class:", 6) == 0) search.className = title + 6;
  if (g_desktop)
    EnumDesktopWindows(g_desktop, MatchWindow, reinterpret_cast<LPARAM>(&search));
  else
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls, since the program under test runs on its own and nothing tells the
// driver when a window appears.
HWND WaitForWindow(const char* title, double seconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindTopWindow(title);
    if (window) return window;
    if (GetTickCount() - start >= static_cast<DWORD>(seconds * 1000)) return NULL;
    Sleep(50);
  }
}

HWND Control(const char* title, const char* id) {
  HWND window = FindTopWindow(title);
  if (!window) {
    fprintf(stderr, "no window \"%s\"\n", title);
    return NULL;
  }
  HWND control = GetDlgItem(window, atoi(id));
  if (!control) fprintf(stderr, "no control %s in \"%s\"\n", id, title);
  return control;
}

void PrintText(HWND window) {
  char text[1024] = {};
  // WM_GETTEXT rather than GetWindowText, which does not read another
  // process's controls.
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  fputs(text, stdout);
  fputc('\n', stdout);
}

bool TextIs(const char* title, const char* id, const char* expected) {
  HWND window = FindTopWindow(title);
  if (!window) return false;
  HWND control = GetDlgItem(window, atoi(id));
  if (!control) return false;
  char text[1024] = {};
  SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return strcmp(text, expected) == 0;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  char caption[512] = {};
  char className[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  GetClassNameA(window, className, sizeof className);
  RECT rect;
  GetWindowRect(window, &rect);
  printf("%s|%s|%ld %ld %ld %ld\n", caption, className, rect.left, rect.top, rect.right - rect.left,
         rect.bottom - rect.top);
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

int PrintLinkTarget(const char* linkPath) {
  int result = 1;
  CoInitialize(NULL);
  IShellLinkA* link = NULL;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = NULL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      WCHAR wide[MAX_PATH] = {};
      char target[MAX_PATH] = {};
      if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, wide, MAX_PATH) && SUCCEEDED(file->Load(wide, STGM_READ)) &&
          SUCCEEDED(link->GetPath(target, MAX_PATH, NULL, SLGP_RAWPATH))) {
        printf("%s\n", target);
        result = 0;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}

int Usage() {
  fputs("usage: driver [--desktop NAME] COMMAND ARGS...\n", stderr);
  return 2;
}

int Run(int argc, char** argv) {
  if (argc < 1) return Usage();
  const char* command = argv[0];
  if (strcmp(command, "windows") == 0) {
    if (g_desktop)
      EnumDesktopWindows(g_desktop, ListWindow, 0);
    else
      EnumWindows(ListWindow, 0);
    return 0;
  }
  if (strcmp(command, "desktop-rect") == 0) {
    RECT rect;
    GetWindowRect(GetDesktopWindow(), &rect);
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return 0;
  }
  if (argc < 2) return Usage();
  if (strcmp(command, "link-target") == 0 && argc == 2) return PrintLinkTarget(argv[1]);
  const char* title = argv[1];
  if (strcmp(command, "wait-window") == 0 && argc == 3) return WaitForWindow(title, atof(argv[2])) ? 0 : 1;
  if (strcmp(command, "wait-owned") == 0 && argc == 3) {
    HWND owner = WaitForWindow(title, atof(argv[2]));
    if (!owner) return 1;
    const DWORD start = GetTickCount();
    HWND owned;
    while ((owned = FindOwned(owner)) == NULL) {
      if (GetTickCount() - start >= static_cast<DWORD>(atof(argv[2]) * 1000)) return 1;
      Sleep(50);
    }
    char caption[512] = {};
    GetWindowTextA(owned, caption, sizeof caption);
    printf("%s\n", caption);
    return 0;
  }
  if (strcmp(command, "wait-gone") == 0 && argc == 3) {
    const DWORD start = GetTickCount();
    while (FindTopWindow(title)) {
      if (GetTickCount() - start >= static_cast<DWORD>(atof(argv[2]) * 1000)) return 1;
      Sleep(50);
    }
    return 0;
  }
  if (strcmp(command, "rect") == 0 && argc == 2) {
    HWND window = FindTopWindow(title);
    if (!window) return 1;
    RECT rect;
    GetWindowRect(window, &rect);
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return 0;
  }
  if (strcmp(command, "close") == 0 && argc == 2) {
    HWND window = FindTopWindow(title);
    if (!window) return 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (strcmp(command, "wait-text") == 0 && argc == 5) {
    const DWORD start = GetTickCount();
    while (!TextIs(title, argv[2], argv[3])) {
      if (GetTickCount() - start >= static_cast<DWORD>(atof(argv[4]) * 1000)) return 1;
      Sleep(50);
    }
    return 0;
  }
  if (argc < 3) return Usage();
  HWND control = Control(title, argv[2]);
  if (!control) return 1;
  if (strcmp(command, "text") == 0 && argc == 3) {
    PrintText(control);
    return 0;
  }
  if (strcmp(command, "checked") == 0 && argc == 3) {
    printf("%d\n", static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0)));
    return 0;
  }
  if (strcmp(command, "enabled") == 0 && argc == 3) {
    printf("%d\n", IsWindowEnabled(control) ? 1 : 0);
    return 0;
  }
  if (strcmp(command, "progress") == 0 && argc == 3) {
    printf("%d\n", static_cast<int>(SendMessageA(control, PBM_GETPOS, 0, 0)));
    return 0;
  }
  if (strcmp(command, "set-text") == 0 && argc == 4) {
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
    return 0;
  }
  if (strcmp(command, "click") == 0 && argc == 3) {
    // Posted, so that a button whose handler opens a modal box does not keep
    // the driver waiting.
    PostMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--desktop") == 0) {
    // The desktop appears only once the program under test has started in
    // it, which may take a while in a fresh Wine session.
    const DWORD start = GetTickCount();
    while ((g_desktop = OpenDesktopA(argv[2], 0, FALSE, GENERIC_ALL)) == NULL && GetTickCount() - start < 30000)
      Sleep(100);
    if (!g_desktop) {
      fprintf(stderr, "no desktop \"%s\"\n", argv[2]);
      return 2;
    }
    // The window functions look at the thread's own desktop.
    SetThreadDesktop(g_desktop);
    first = 3;
  }
  const int result = Run(argc - first, argv + first);
  fflush(stdout);
  return result;
}
