#include "tests/win32/temp_folder.h"

#include <wchar.h>

#include <algorithm>

#include "tests/win32/code_page_text.h"

std::wstring WideProgramFolder() {
  // Split in UTF-16: in code page 932 a backslash byte may be the second
  // half of a character (表 is 0x95 0x5C), and a test that cut there would
  // look for its files in some other folder.
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(NULL, module, MAX_PATH);
  if (wchar_t* last = wcsrchr(module, L'\\')) *last = L'\0';
  return module;
}

std::string ProgramFolder() { return SystemBytes(WideProgramFolder()); }

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Wine's own name for a path on the Unix side, or "" outside Wine.
std::string UnixName(const std::wstring& path) {
  typedef char*(CDECL * UnixNameFunction)(LPCWSTR);
  const UnixNameFunction unixName = reinterpret_cast<UnixNameFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return "";
  char* name = unixName(path.c_str());
  if (!name) return "";
  const std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Wine starts a Unix program as it would a Windows one; it cannot be waited
// for, so the caller watches for what it does. The command line goes in
// UTF-16, so that a Unix name (UTF-8 bytes) reaches the program whole under
// any code page.
bool RunUnix(const std::string& utf8CommandLine, bool (*done)(const std::wstring&), const std::wstring& path) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring line = ToWide(utf8CommandLine, CP_UTF8);
  if (!CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 250 && !done(path); ++i) Sleep(20);
  return done(path);
}

bool Gone(const std::wstring& path) { return !Exists(path); }

void RemoveLink(const std::wstring& path) {
  // Wine's RemoveDirectory follows a Unix link and removes the empty folder
  // behind it, so there the link goes the Unix way.
  const std::string unixName = UnixName(path);
  if (!unixName.empty()) {
    RunUnix("/bin/rm -f \"" + unixName + "\"", Gone, path);
  } else if (!RemoveDirectoryW(path.c_str())) {
    DeleteFileW(path.c_str());
  }
}

}  // namespace

bool MakeLink(const std::wstring& link, const std::wstring& target, bool folder) {
  typedef BOOLEAN(WINAPI * CreateLinkFunction)(LPCWSTR, LPCWSTR, DWORD);
  const CreateLinkFunction create = reinterpret_cast<CreateLinkFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkW")));
  // 1: a folder link; 2: allowed without elevation in developer mode.
  const DWORD flags = (folder ? 1 : 0) | 2;
  if (create && create(link.c_str(), target.c_str(), flags) && Exists(link)) return true;
  const std::string unixLink = UnixName(link);
  const std::string unixTarget = UnixName(target);
  if (unixLink.empty() || unixTarget.empty()) return false;
  return RunUnix("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"", Exists, link);
}

bool MakeLink(const std::string& link, const std::string& target, bool folder) {
  return MakeLink(WideFromSystem(link), WideFromSystem(target), folder);
}

void RemoveTree(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    RemoveLink(folder);
    return;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(folder.c_str());
    return;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

void RemoveTree(const std::string& folder) { RemoveTree(WideFromSystem(folder)); }

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  static unsigned counter = 0;
  wchar_t name[64];
  swprintf(name, 64, L"mvtest-%lu-%u", GetCurrentProcessId(), ++counter);
  widePath_ = std::wstring(base) + name;
  path_ = SystemBytes(widePath_);
  CreateDirectoryW(widePath_.c_str(), NULL);
}

TempFolder::~TempFolder() { RemoveTree(widePath_); }

void TempFolder::Write(const std::wstring& name, const std::string& bytes) const {
  HANDLE file = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
  CloseHandle(file);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const { Write(WideFromSystem(name), bytes); }

std::string ReadWholeFile(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

std::string ReadWholeFile(const std::string& path) { return ReadWholeFile(WideFromSystem(path)); }

std::string TempFolder::Read(const std::wstring& name) const { return ReadWholeFile(File(name)); }
std::string TempFolder::Read(const std::string& name) const { return Read(WideFromSystem(name)); }

bool TempFolder::Exists(const std::wstring& name) const {
  return GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}
bool TempFolder::Exists(const std::string& name) const { return Exists(WideFromSystem(name)); }

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}
