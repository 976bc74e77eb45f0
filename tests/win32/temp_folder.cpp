#include "tests/win32/temp_folder.h"

#include <stdio.h>
#include <wchar.h>

std::string ProgramFolder() {
  // Split in UTF-16: in code page 932 a backslash byte may be the second
  // half of a character (表 is 0x95 0x5C), and a test that cut there would
  // look for its files in some other folder.
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(NULL, module, MAX_PATH);
  if (wchar_t* last = wcsrchr(module, L'\\')) *last = L'\0';
  char folder[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, module, -1, folder, sizeof folder, NULL, NULL);
  return folder;
}

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Wine's own name for a path on the Unix side, or "" outside Wine.
std::string UnixName(const std::string& path) {
  typedef char*(CDECL * UnixNameFunction)(LPCWSTR);
  const UnixNameFunction unixName = reinterpret_cast<UnixNameFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return "";
  WCHAR wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  char* name = unixName(wide);
  if (!name) return "";
  const std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Wine starts a Unix program as it would a Windows one; it cannot be waited
// for, so the caller watches for what it does.
bool RunUnix(const std::string& commandLine, bool (*done)(const std::string&), const std::string& path) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string line = commandLine;
  if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 250 && !done(path); ++i) Sleep(20);
  return done(path);
}

bool Gone(const std::string& path) { return !Exists(path); }

void RemoveLink(const std::string& path) {
  // Wine's RemoveDirectory follows a Unix link and removes the empty folder
  // behind it, so there the link goes the Unix way.
  const std::string unixName = UnixName(path);
  if (!unixName.empty()) {
    RunUnix("/bin/rm -f \"" + unixName + "\"", Gone, path);
  } else if (!RemoveDirectoryA(path.c_str())) {
    DeleteFileA(path.c_str());
  }
}

}  // namespace

bool MakeLink(const std::string& link, const std::string& target, bool folder) {
  typedef BOOLEAN(WINAPI * CreateLinkFunction)(LPCSTR, LPCSTR, DWORD);
  const CreateLinkFunction create = reinterpret_cast<CreateLinkFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
  // 1: a folder link; 2: allowed without elevation in developer mode.
  const DWORD flags = (folder ? 1 : 0) | 2;
  if (create && create(link.c_str(), target.c_str(), flags) && Exists(link)) return true;
  const std::string unixLink = UnixName(link);
  const std::string unixTarget = UnixName(target);
  if (unixLink.empty() || unixTarget.empty()) return false;
  return RunUnix("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"", Exists, link);
}

void RemoveTree(const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    RemoveLink(folder);
    return;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(folder.c_str());
    return;
  }
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

TempFolder::TempFolder() {
  char base[MAX_PATH] = {};
  GetTempPathA(sizeof base, base);
  static unsigned counter = 0;
  char name[64];
  snprintf(name, sizeof name, "mvtest-%lu-%u", GetCurrentProcessId(), ++counter);
  path_ = std::string(base) + name;
  CreateDirectoryA(path_.c_str(), NULL);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  HANDLE file = CreateFileA(File(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
  CloseHandle(file);
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

std::string TempFolder::Read(const std::string& name) const { return ReadWholeFile(File(name)); }

bool TempFolder::Exists(const std::string& name) const {
  return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}
