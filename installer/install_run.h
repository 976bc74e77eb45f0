// The installation run, shared by the install button and the silent command:
// what it is given, where it reports its progress, and the run itself.
#pragma once
#include <windows.h>

#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/services.h"
#include "winsvc/profile.h"

// The folder text and the two check states a run works with.
struct InstallChoices {
  // Two bytes more than a path may have: whatever a read cuts at a character
  // boundary, a text of 260 bytes or more still reads as too long, rather
  // than cut into another folder's name.
  char folderText[install::kPathSize + 2];
  bool desktopLinks;
  bool startupLinks;
};

// The description's proposed folder, a code page 932 text, in the system's
// code page, where the folder field and the file functions want it. One that
// code page cannot hold is refused, named in the refusal's text, and the
// folder left empty: a guessed character would name another folder.
struct ProposedFolder {
  // No code page takes more than three bytes for a character of code page 932.
  char folder[3 * (install::kPathSize + 2)];
  char refusal[sizeof texts::kDefaultPathNoForm + install::kPathSize + 2];  // empty unless refused
};
void ReadProposedFolder(const winsvc::ProfileFile& description, ProposedFolder& proposed);

// Where a run shows how far it is: the dialog's status label and progress
// bar. The silent command shows nothing and keeps the defaults.
class InstallProgress {
 public:
  virtual void Status(const char*) {}
  virtual void SetStep(int) {}
  virtual void Step() {}
  virtual void Complete() {}

 protected:
  ~InstallProgress() {}
};

// The run: the folder chain, the file moves, the shortcuts of the checked
// kinds. Whatever it could not do is added to the report.
void PerformInstall(const InstallChoices& choices, InstallProgress& progress, InstallServices& services,
                    install::FailureReport& report);
