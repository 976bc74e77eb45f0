// Looks at the running tray program from outside, for the endurance run and
// the end-to-end tests: its resource counts and its dialogs, and posts it
// menu commands. One command per run; the answer goes to standard output,
// the exit code is 0 when the command succeeded. The program is found by its
// hidden frame window, captioned "Morvalen", on the desktop named with
// --desktop (the Wine virtual desktop it runs in).
//
//   probe [--desktop NAME] frame            -> the frame's process id
//   probe [--desktop NAME] counts           -> "handles H gdi G user U"
//   probe [--desktop NAME] post COMMAND-ID  -> posts WM_COMMAND to the frame
//   probe [--desktop NAME] tray MESSAGE     -> posts the tray icon's notice of a
//                                              mouse message (516: right button)
//   probe [--desktop NAME] close            -> posts WM_CLOSE to the frame alone, as
//                                              a shutdown tool or an uninstaller does
//   probe [--desktop NAME] dialogs          -> how many dialogs and boxes it has open
//   probe [--desktop NAME] close-dialogs    -> cancels each of them, as Esc would
//   probe [--desktop NAME] policy-applied   -> broadcasts WM_SETTINGCHANGE "Policy" on the
//                                              desktop, as Group Policy does after a refresh
//   probe [--desktop NAME] end-session REASON -> sends WM_QUERYENDSESSION with lParam REASON
//                                              (1: ENDSESSION_CLOSEAPP, as Restart Manager),
//                                              prints "agreed" or "refused", then sends
//                                              WM_ENDSESSION with that answer
//
// A count Windows does not give is read another way and marked: Wine
// answers neither GetProcessHandleCount nor GetGuiResources, so there the
// handles are counted in the system's handle list ("handles~"), the USER
// objects as the process's windows ("user~"), and the GDI count is "gdi -".
#include <windows.h>
#include <winternl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "scheduler/core/texts.h"
#include "scheduler/main_frame.h"

namespace {

HDESK g_desktop = NULL;

struct FrameSearch {
  HWND found;
};

BOOL CALLBACK MatchFrame(HWND window, LPARAM data) {
  char text[64] = {};
  char className[64] = {};
  GetWindowTextA(window, text, sizeof text);
  GetClassNameA(window, className, sizeof className);
  // Hidden on purpose: every window counts, visible or not; a box captioned
  // with the title is of the dialog class and is not the frame.
  if (strcmp(text, texts::kAppTitle) != 0 || strcmp(className, "#32770") == 0) return TRUE;
  reinterpret_cast<FrameSearch*>(data)->found = window;
  return FALSE;
}

void EnumTopWindows(WNDENUMPROC callback, LPARAM data) {
  if (g_desktop)
    EnumDesktopWindows(g_desktop, callback, data);
  else
    EnumWindows(callback, data);
}

HWND FindFrame() {
  FrameSearch search = {NULL};
  EnumTopWindows(MatchFrame, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

struct WindowCount {
  DWORD pid;
  int windows;
  int dialogs;
  bool cancel;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
  ++reinterpret_cast<WindowCount*>(data)->windows;
  return TRUE;
}

BOOL CALLBACK CountTop(HWND window, LPARAM data) {
  WindowCount* count = reinterpret_cast<WindowCount*>(data);
  if (ProcessOf(window) != count->pid) return TRUE;
  ++count->windows;
  EnumChildWindows(window, CountChild, data);
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (strcmp(className, "#32770") == 0) {
    ++count->dialogs;
    if (count->cancel) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

WindowCount CountWindows(DWORD pid, bool cancel) {
  WindowCount count = {pid, 0, 0, cancel};
  EnumTopWindows(CountTop, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The system's handle list, in the layout Windows has given it since NT.
struct HandleEntry {
  ULONG pid;
  UCHAR type;
  UCHAR flags;
  USHORT handle;
  PVOID object;
  ACCESS_MASK access;
};
struct HandleList {
  ULONG count;
  HandleEntry entries[1];
};
const SYSTEM_INFORMATION_CLASS kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);

long CountHandlesInSystemList(DWORD pid) {
  ULONG size = 1 << 20;
  for (int attempt = 0; attempt < 6; ++attempt, size *= 2) {
    HandleList* list = static_cast<HandleList*>(malloc(size));
    if (!list) return -1;
    ULONG needed = 0;
    const NTSTATUS status = NtQuerySystemInformation(kSystemHandleInformation, list, size, &needed);
    if (status == 0) {
      long count = 0;
      for (ULONG i = 0; i < list->count; ++i)
        if (list->entries[i].pid == pid) ++count;
      free(list);
      return count;
    }
    free(list);
  }
  return -1;
}

int Counts(HWND frame) {
  const DWORD pid = ProcessOf(frame);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) {
    fprintf(stderr, "cannot open process %lu\n", pid);
    return 1;
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(process, &handles) && handles != 0)
    printf("handles %lu", handles);
  else
    printf("handles~ %ld", CountHandlesInSystemList(pid));
  SetLastError(0);
  const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
  if (gdi != 0)
    printf(" gdi %lu", gdi);
  else
    printf(" gdi -");
  const DWORD user = GetGuiResources(process, GR_USEROBJECTS);
  if (user != 0)
    printf(" user %lu\n", user);
  else
    printf(" user~ %d\n", CountWindows(pid, false).windows);
  CloseHandle(process);
  return 0;
}

// Restart Manager's close of a program whose file an update replaces, sent
// as it sends it: the question, then the end with the program's answer.
int EndSession(HWND frame, LPARAM reason) {
  DWORD_PTR agreed = 0;
  if (!SendMessageTimeoutA(frame, WM_QUERYENDSESSION, 0, reason, SMTO_ABORTIFHUNG, 5000, &agreed)) return 1;
  printf("%s\n", agreed ? "agreed" : "refused");
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(frame, WM_ENDSESSION, agreed ? TRUE : FALSE, reason, SMTO_ABORTIFHUNG, 5000, &ignored) ? 0
                                                                                                                    : 1;
}

int Run(int argc, char** argv) {
  if (argc < 1) return 2;
  const char* command = argv[0];
  HWND frame = FindFrame();
  if (!frame) {
    fprintf(stderr, "no frame window\n");
    return 1;
  }
  if (strcmp(command, "frame") == 0) {
    printf("%lu\n", ProcessOf(frame));
    return 0;
  }
  if (strcmp(command, "counts") == 0) return Counts(frame);
  if (strcmp(command, "post") == 0 && argc == 2) return PostMessageA(frame, WM_COMMAND, atoi(argv[1]), 0) ? 0 : 1;
  if (strcmp(command, "tray") == 0 && argc == 2) return PostMessageA(frame, WM_TRAYNOTIFY, 1, atoi(argv[1])) ? 0 : 1;
  if (strcmp(command, "close") == 0) return PostMessageA(frame, WM_CLOSE, 0, 0) ? 0 : 1;
  if (strcmp(command, "end-session") == 0 && argc == 2) return EndSession(frame, strtol(argv[1], nullptr, 0));
  if (strcmp(command, "dialogs") == 0) {
    printf("%d\n", CountWindows(ProcessOf(frame), false).dialogs);
    return 0;
  }
  if (strcmp(command, "close-dialogs") == 0) {
    printf("%d\n", CountWindows(ProcessOf(frame), true).dialogs);
    return 0;
  }
  if (strcmp(command, "policy-applied") == 0) {
    // wParam 1: machine policy was applied.
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 1, reinterpret_cast<LPARAM>(L"Policy"),
                               SMTO_ABORTIFHUNG, 5000, &result)
               ? 0
               : 1;
  }
  fprintf(stderr, "unknown command\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], "--desktop") == 0) {
    g_desktop = OpenDesktopA(argv[2], 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE | DESKTOP_WRITEOBJECTS);
    if (!g_desktop) {
      fprintf(stderr, "no desktop %s\n", argv[2]);
      return 1;
    }
    // A broadcast reaches the windows of the sender's own desktop.
    SetThreadDesktop(g_desktop);
    argc -= 2;
    argv += 2;
  }
  return Run(argc - 1, argv + 1);
}
