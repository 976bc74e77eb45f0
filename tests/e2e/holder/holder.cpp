// Holds a file open from a process of its own, as another program would: an
// editor, a sync client or a scanner. "holder PATH ACCESS SHARING" opens
// PATH with the access (r, w or rw) and the sharing (any of r, w, d, or -
// for none), then makes PATH.held and keeps the handle until that file is
// gone, or for a minute at most, so that a script can run its case meanwhile
// and end the hold by removing the file. Exit 0 when it held the file, 1 when
// the file would not open, 2 for a line it does not understand.
#include <windows.h>
#include <wchar.h>

namespace {

bool Has(const wchar_t* letters, wchar_t letter) { return wcschr(letters, letter) != nullptr; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const DWORD access = (Has(argv[2], L'r') ? GENERIC_READ : 0) | (Has(argv[2], L'w') ? GENERIC_WRITE : 0);
  const DWORD sharing = (Has(argv[3], L'r') ? FILE_SHARE_READ : 0) | (Has(argv[3], L'w') ? FILE_SHARE_WRITE : 0) |
                        (Has(argv[3], L'd') ? FILE_SHARE_DELETE : 0);
  if (access == 0) return 2;
  const HANDLE file = CreateFileW(argv[1], access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  wchar_t marker[MAX_PATH + 8];
  if (wcslen(argv[1]) >= MAX_PATH) return 2;
  wcscpy(marker, argv[1]);
  wcscat(marker, L".held");
  const HANDLE made = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
  for (int i = 0; i < 600 && GetFileAttributesW(marker) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  CloseHandle(file);
  return 0;
}
