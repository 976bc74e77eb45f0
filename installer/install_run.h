// The installation run, shared by the install button and the silent command:
// what it is given, where it reports its progress, and the run itself.
#pragma once
#include <windows.h>

#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/description_file.h"
#include "installer/services.h"

// Where the package lies: the setup.ini that describes it and the folder its
// entries are taken from.
struct Package {
  // Empty for the current directory; else setup.exe's own folder, ending in
  // a backslash.
  char16_t folder[install::kPathSize];
  char16_t description[install::kPathSize];  // empty when none was found
};

// The current directory's setup.ini, else the one beside setup.exe. False
// when neither is there, with the description empty and the folder the one
// looked in last, to be named in the failure. Nothing is read here: the run
// reads the description once, through DescriptionFile.
bool FindPackage(InstallServices& services, Package& package);

// The package, the folder text and the two check states a run works with.
struct InstallChoices {
  Package package;
  // Two units more than a path may have: a text cut to fit still reads as
  // too long, rather than as another folder's name.
  char16_t folderText[install::kPathSize + 2];
  bool desktopLinks;
  bool startupLinks;
};

// The description's proposed folder in UTF-16. One that is not readable in
// the file's encoding is refused, and the folder left empty: a guessed
// character would name another folder. The refusal names a code page 932
// folder's text, and a Unicode file's encoding. A relative one is the package's: against the folder of a
// package found beside setup.exe it is made absolute, since the current
// directory may be the system folder.
struct ProposedFolder {
  char16_t folder[install::kPathSize + 2];
  char refusal[sizeof texts::kDefaultPathNoForm + 2 * (install::kPathSize + 2)];  // empty unless refused
};
static_assert(sizeof texts::kDefaultPathNotInEncoding + sizeof texts::kEncodingCodePage932 <=
                  sizeof ProposedFolder::refusal,
              "a Unicode file's refusal fits whole");
void ReadProposedFolder(const Package& package, const DescriptionFile& description,
                        install::AbsolutePathMaker& absolute, ProposedFolder& proposed);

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
// kinds, from the package's description as read. Whatever it could not do is
// added to the report; a description that was not read makes nothing.
void PerformInstall(const InstallChoices& choices, const DescriptionFile& description, InstallProgress& progress,
                    InstallServices& services, install::FailureReport& report);
