// The file, shell and message-box operations of the installation run, in one
// interface so that a test can stand in for any of them. The program uses
// InstallServices::Real(), which calls winsvc.
#pragma once
#include <windows.h>

#include "installer/core/report.h"
#include "installer/core/rules.h"

class InstallServices : public install::AbsolutePathMaker {
 public:
  bool MakeAbsolute(const char* text, char (&absolute)[install::kPathSize]) override;
  // 0 when the folder was made, else the system's error code.
  virtual DWORD CreateFolder(const char* path);
  virtual bool IsFolder(const char* path);
  // A junction, symbolic link or mounted volume: see winsvc::IsLink.
  virtual bool IsLink(const char* path);
  virtual bool Exists(const char* path);
  // 0 when the destination holds a complete copy of the source; else the
  // system's error code, with the destination as it was.
  virtual DWORD ReplaceWithCopy(const char* source, const char* destination);
  virtual bool IsInUse(const char* path);
  virtual bool RemoveFile(const char* path);
  virtual bool IsSameFile(const char* first, const char* second);
  // The system's words for an error code, or its number where it has none.
  virtual void DescribeError(DWORD code, char (&cause)[install::FailureReport::kCauseSize]);
  // The desktop's or Startup folder's path; false, leaving it empty, when the
  // shell does not know it.
  virtual bool GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]);
  // setup.exe's own folder, ending in a backslash; false, leaving it empty,
  // when its path is not available or leaves no room for a file name.
  virtual bool GetProgramFolder(char (&folder)[install::kPathSize]);
  // 0 when the link was written; else the system's error code for its cause.
  virtual DWORD CreateShellLink(const char* linkPath, const char* description, const char* targetPath);
  // The boxes that end a run, owned by the dialog.
  virtual void ShowCompletion(HWND dialog);
  virtual void ShowFailures(HWND dialog, const install::FailureReport& report);
  // The box that refuses a folder before any run, owned by the dialog.
  virtual void ShowRefusal(HWND dialog, const char* text);

  // What a silent run leaves instead of the box: the failure list in
  // setup.log, UTF-8 with a byte order mark, in the current directory or,
  // where that cannot be written, in the user's folder for temporary files.
  // False when it was written in neither. The runs mark the parts in the
  // system's code page, as in the report.
  virtual bool LogFailures(const char* text, const SystemTextRuns& runs);
  // After a silent run in which everything succeeded, a short log in the
  // same place, so that no older failure list is left to be read as this
  // run's.
  virtual bool LogSuccess();

  static InstallServices& Real();

 protected:
  ~InstallServices() {}
};
