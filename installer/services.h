// The file, shell and message-box operations of the installation run, in one
// interface so that a test can stand in for any of them. The program uses
// InstallServices::Real(), which calls winsvc.
#pragma once
#include <windows.h>

#include "installer/report.h"
#include "installer/rules.h"

class InstallServices : public install::AbsolutePathMaker {
 public:
  bool MakeAbsolute(const char* text, char (&absolute)[install::kPathSize]) override;
  virtual bool CreateFolder(const char* path);
  virtual bool IsFolder(const char* path);
  virtual bool CopyFileReplacing(const char* source, const char* destination);
  virtual bool RemoveFile(const char* path);
  virtual bool IsSameFile(const char* first, const char* second);
  // The desktop's or Startup folder's path; false, leaving it empty, when the
  // shell does not know it.
  virtual bool GetSpecialFolderPath(int csidl, char (&path)[MAX_PATH]);
  virtual bool CreateShellLink(const char* linkPath, const char* description, const char* targetPath);
  // The boxes that end a run, owned by the dialog.
  virtual void ShowCompletion(HWND dialog);
  virtual void ShowFailures(HWND dialog, const install::FailureReport& report);

  static InstallServices& Real();

 protected:
  ~InstallServices() {}
};
