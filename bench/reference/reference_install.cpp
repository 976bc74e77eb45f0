// The floor for the installation benchmark: the least a program can do to
// move a package's files durably. For each of COUNT files named as the
// benchmark names them, in the current directory: a copy under a temporary
// name in the target folder, flushed to the disk, renamed over the target's
// file, and the source deleted. Nothing is checked, read or reported, except
// on standard output the milliseconds the moves took, for the comparison
// with the dialog's run, which starts when its program is long running.
//   reference_install.exe TARGET-FOLDER COUNT
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {

// The benchmark's package names its files file0001.dat, file0002.dat, ...
void FormName(const wchar_t* folder, int n, wchar_t* path) { wsprintfW(path, L"%sfile%04d.dat", folder, n); }

bool MoveDurably(const wchar_t* source, const wchar_t* temporary, const wchar_t* destination) {
  if (!CopyFileW(source, temporary, TRUE)) return false;
  const HANDLE file = CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  FlushFileBuffers(file);
  CloseHandle(file);
  return MoveFileExW(temporary, destination, MOVEFILE_REPLACE_EXISTING) && DeleteFileW(source);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int arguments = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &arguments);
  if (argv == NULL || arguments != 3) return 2;
  wchar_t target[MAX_PATH];
  lstrcpynW(target, argv[1], MAX_PATH - 16);
  lstrcatW(target, L"\\");
  const int count = StrToIntW(argv[2]);
  CreateDirectoryW(target, NULL);
  wchar_t temporary[MAX_PATH];
  wsprintfW(temporary, L"%s~mv0000", target);
  int failed = 0;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int n = 1; n <= count; ++n) {
    wchar_t source[MAX_PATH];
    wchar_t destination[MAX_PATH];
    FormName(L"", n, source);
    FormName(target, n, destination);
    if (!MoveDurably(source, temporary, destination)) ++failed;
  }
  QueryPerformanceCounter(&end);
  const unsigned microseconds = static_cast<unsigned>((end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart);
  char line[32];
  const DWORD length = wsprintfA(line, "%u.%03u\n", microseconds / 1000, microseconds % 1000);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, length, &written, NULL);
  return failed == 0 ? 0 : 1;
}
