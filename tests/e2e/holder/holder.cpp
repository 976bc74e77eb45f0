// Holds a file open from a process of its own, as another program would: an
// editor, a sync client or a scanner. "holder PATH ACCESS SHARING" opens
// PATH with the access (r, w or rw) and the sharing (any of r, w, d, or -
// for none), then makes PATH.held and keeps the handle until that file is
// gone, or for a minute at most, so that a script can run its case meanwhile
// and end the hold by removing the file. With a fourth word, until-copy, it
// lets go on its own a moment after a copy of setup's (~mv and four hex
// digits) appears beside PATH, and removes PATH.held then: a sync client
// that holds the old file while the new one is written. Exit 0 when it held
// the file, 1 when the file would not open, 2 for a line it does not
// understand.
#include <windows.h>
#include <wchar.h>

namespace {

bool Has(const wchar_t* letters, wchar_t letter) { return wcschr(letters, letter) != nullptr; }

// A copy of setup's in the folder of path.
bool CopyBeside(const wchar_t* path) {
  wchar_t pattern[MAX_PATH + 8];
  wcscpy(pattern, path);
  wchar_t* name = wcsrchr(pattern, L'\\');
  wcscpy(name ? name + 1 : pattern, L"~mv????");
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool untilCopy = argc == 5 && wcscmp(argv[4], L"until-copy") == 0;
  if (argc != 4 && !untilCopy) return 2;
  const DWORD access = (Has(argv[2], L'r') ? GENERIC_READ : 0) | (Has(argv[2], L'w') ? GENERIC_WRITE : 0);
  const DWORD sharing = (Has(argv[3], L'r') ? FILE_SHARE_READ : 0) | (Has(argv[3], L'w') ? FILE_SHARE_WRITE : 0) |
                        (Has(argv[3], L'd') ? FILE_SHARE_DELETE : 0);
  if (access == 0) return 2;
  if (wcslen(argv[1]) >= MAX_PATH) return 2;
  const HANDLE file = CreateFileW(argv[1], access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  wchar_t marker[MAX_PATH + 8];
  wcscpy(marker, argv[1]);
  wcscat(marker, L".held");
  const HANDLE made = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
  if (untilCopy) {
    // Polled often: setup waits out a holder for some 300 ms only.
    for (int i = 0; i < 12000 && !CopyBeside(argv[1]); ++i) Sleep(5);
    Sleep(60);
    CloseHandle(file);
    DeleteFileW(marker);
    return 0;
  }
  for (int i = 0; i < 600 && GetFileAttributesW(marker) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  CloseHandle(file);
  return 0;
}
