// What setup.exe is asked to do by its command line: "/S" installs silently
// with the description's folder, and "/S /D=<folder>" with that folder: the
// rest of the line after "/D=", blanks included (leading ones too, as the
// line holds them: a folder name may begin with one), no quotes. Tools that
// quote every argument holding a blank give "/S "/D=<folder>"", which reads
// the same. Switches are read in either case. A line whose first argument does
// not begin with "/S" opens the dialog, whatever it holds; one that does but
// takes none of the forms above is not understood.
#pragma once
#include <wchar.h>

namespace install {

enum SetupMode {
  SETUP_DIALOG,
  SETUP_SILENT,
  SETUP_NOT_UNDERSTOOD,
};

struct SetupCommand {
  SetupMode mode;
  // For a silent run with /D=, the folder text inside the command line, of
  // folderLength characters; null for the description's folder.
  const wchar_t* folder;
  size_t folderLength;
};

// The whole command line, as the system gives it, program name first.
SetupCommand ParseSetupCommand(const wchar_t* commandLine);

}  // namespace install
