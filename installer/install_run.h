// The installation run, shared by the install button and the silent command:
// what it is given, where it reports its progress, and the run itself.
#pragma once
#include <windows.h>

#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/services.h"
#include "winsvc/profile.h"

// Where the package lies: the setup.ini that describes it and the folder its
// entries are taken from.
struct Package {
  // Empty for the current directory; else setup.exe's own folder, ending in
  // a backslash.
  char folder[install::kPathSize];
  char description[install::kPathSize];  // empty when none was found
};

// The current directory's setup.ini, else the one beside setup.exe. False
// when neither is there, with the description empty and the folder the one
// looked in last, to be named in the failure.
bool FindPackage(InstallServices& services, Package& package);

// The package, the folder text and the two check states a run works with.
struct InstallChoices {
  Package package;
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
// folder left empty: a guessed character would name another folder. A
// relative one is the package's: against the folder of a package found
// beside setup.exe it is made absolute, since the current directory may be
// the system folder.
struct ProposedFolder {
  // No code page takes more than three bytes for a character of code page 932.
  char folder[3 * (install::kPathSize + 2)];
  char refusal[sizeof texts::kDefaultPathNoForm + install::kPathSize + 2];  // empty unless refused
};
void ReadProposedFolder(const Package& package, install::AbsolutePathMaker& absolute, ProposedFolder& proposed);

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
