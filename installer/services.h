// The file, shell and message-box operations of the installation run, in one
// interface so that a test can stand in for any of them. The program uses
// InstallServices::Real(), which calls winsvc. Paths are UTF-16 throughout,
// so that any folder name works whatever the system's code page.
#pragma once
#include <windows.h>

#include "common/file_rules.h"
#include "installer/core/report.h"
#include "installer/core/rules.h"

class InstallServices : public install::AbsolutePathMaker {
 public:
  bool MakeAbsolute(const char16_t* text, char16_t (&absolute)[install::kPathSize]) override;
  // 0 when the folder was made, else the system's error code.
  virtual DWORD CreateFolder(const char16_t* path);
  virtual bool IsFolder(const char16_t* path);
  // A junction, symbolic link or mounted volume: see winsvc::IsLink.
  virtual bool IsLink(const char16_t* path);
  virtual bool Exists(const char16_t* path);
  // The temporary files an interrupted run left in the destination's folder
  // go; see winsvc::RemoveLeftTemporaries.
  virtual void RemoveLeftTemporaries(const char16_t* destination);
  // 0 when the destination holds a complete copy of the source; else the
  // system's error code, with the destination as it was. The folder's left
  // temporary files are the caller's.
  virtual DWORD ReplaceWithCopy(const char16_t* source, const char16_t* destination);
  virtual bool IsInUse(const char16_t* path);
  virtual bool RemoveFile(const char16_t* path);
  // See winsvc::CompareFiles.
  virtual files::Sameness CompareFiles(const char16_t* first, const char16_t* second);
  // The system's words for an error code, or its number where it has none.
  virtual void DescribeError(DWORD code, char (&cause)[install::FailureReport::kCauseSize]);
  // The desktop's or Startup folder's path; false, leaving it empty, when the
  // shell does not know it.
  virtual bool GetSpecialFolderPath(int csidl, char16_t (&path)[MAX_PATH]);
  // setup.exe's own folder, ending in a backslash; false, leaving it empty,
  // when its path is not available or leaves no room for a file name.
  virtual bool GetProgramFolder(char16_t (&folder)[install::kPathSize]);
  // 0 when the link was written; else the system's error code for its cause.
  // The comment is code page 932.
  virtual DWORD CreateShellLink(const char16_t* linkPath, const char* description, const char16_t* targetPath);
  // The boxes that end a run, owned by the dialog.
  virtual void ShowCompletion(HWND dialog);
  virtual void ShowFailures(HWND dialog, const install::FailureReport& report);
  // The box that refuses a proposed folder before any run, owned by the
  // dialog.
  virtual void ShowRefusal(HWND dialog, const char* text);

  // What a silent run leaves instead of the box: the failure list in
  // setup.log, UTF-8 with a byte order mark, in the current directory or,
  // where that cannot be written or lies in the Windows folder, in the
  // user's folder for temporary files. The first line's room, in code page
  // 932 bytes with the zero:
  static constexpr int kReadAsSize = 128;
  // False when it was written in neither. The text is code page 932 with
  // the UTF-16 runs standing in it, as in the report. readAs, unless empty,
  // is a first line of its own: which encoding setup.ini was read in.
  virtual bool LogFailures(const char* readAs, const char* text, const Utf16Runs& runs);
  // After a silent run in which everything succeeded, a short log in the
  // same place, so that no older failure list is left to be read as this
  // run's.
  virtual bool LogSuccess(const char* readAs);

  static InstallServices& Real();

 protected:
  ~InstallServices() {}
};
