#include "installer/silent.h"

#include <string.h>

#include "installer/command_line.h"
#include "installer/install_dialog.h"
#include "installer/install_run.h"
#include "installer/resources/resource.h"
#include "winsvc/text.h"

namespace {

// The /D= folder in the system's code page, the one the file functions
// read; false when a character has no form there, since a stand-in could
// name another folder. A text too long is cut only past the length the run
// refuses.
bool TakeFolder(const wchar_t* folder, char (&folderText)[install::kPathSize + 2]) {
  const size_t length = wcslen(folder);
  // Three bytes a character at most, in any code page the system may use.
  char* bytes = new char[3 * length + 1];
  const bool converted = winsvc::ToBytes(folder, GetACP(), bytes, static_cast<int>(3 * length + 1));
  if (converted) lstrcpynA(folderText, bytes, sizeof folderText);
  delete[] bytes;
  return converted;
}

class NoProgress : public InstallProgress {};

int RunSilent(const wchar_t* folder, InstallServices& services) {
  InstallChoices choices;
  memset(&choices, 0, sizeof choices);
  const winsvc::ProfileFile description(SETUP_DESCRIPTION_PATH);
  if (folder == nullptr)
    ReadProposedFolder(description, choices.folderText);
  else if (!TakeFolder(folder, choices.folderText))
    return kCommandNotUnderstood;
  choices.desktopLinks =
      install::CheckBoxStartsChecked(description.ReadInt(SETUP_SECTION_DESKTOP, SETUP_KEY_COUNT, 0));
  choices.startupLinks =
      install::CheckBoxStartsChecked(description.ReadInt(SETUP_SECTION_STARTUP, SETUP_KEY_COUNT, 0));

  NoProgress unseen;
  install::FailureReport report;
  PerformInstall(choices, unseen, services, report);
  if (report.empty()) return kSilentDone;
  services.LogFailures(report.text());
  return kSilentIncomplete;
}

}  // namespace

int RunSetupCommand(HINSTANCE instance, const wchar_t* commandLine, InstallServices* services) {
  const install::SetupCommand command = install::ParseSetupCommand(commandLine);
  switch (command.mode) {
    case install::SETUP_DIALOG:
      return RunSetup(instance, services);
    case install::SETUP_SILENT:
      return RunSilent(command.folder, services ? *services : InstallServices::Real());
    case install::SETUP_NOT_UNDERSTOOD:
      break;
  }
  return kCommandNotUnderstood;
}
