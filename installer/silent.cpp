#include "installer/silent.h"

#include <string.h>

#include "common/scoped_buffer.h"
#include "installer/core/command_line.h"
#include "installer/core/description.h"
#include "installer/install_dialog.h"
#include "installer/install_run.h"
#include "winsvc/text.h"

namespace {

// The /D= folder in the system's code page, the one the file functions
// read; false when a character has no form there, since a stand-in could
// name another folder. A text too long is cut only past the length the run
// refuses.
bool TakeFolder(const wchar_t* folder, size_t length, char (&folderText)[install::kPathSize + 2]) {
  ScopedBuffer<wchar_t, MAX_PATH> text(length + 1);
  memcpy(text.Get(), folder, length * sizeof *text.Get());
  text.Get()[length] = L'\0';
  // Three bytes a character at most, in any code page the system may use.
  const int size = static_cast<int>(3 * length + 1);
  ScopedBuffer<char, 3 * MAX_PATH> bytes(static_cast<size_t>(size));
  const bool converted = winsvc::ToBytes(text.Get(), GetACP(), bytes.Get(), size);
  if (converted) lstrcpynA(folderText, bytes.Get(), sizeof folderText);
  return converted;
}

class NoProgress : public InstallProgress {};

// The failure list in setup.log, and the exit code that goes with it.
int Incomplete(const install::FailureReport& report, InstallServices& services) {
  services.LogFailures(report.text(), report.paths());
  return kSilentIncomplete;
}

int RunSilent(const install::SetupCommand& command, InstallServices& services) {
  InstallChoices choices;
  memset(&choices, 0, sizeof choices);
  if (command.folder != nullptr && !TakeFolder(command.folder, command.folderLength, choices.folderText))
    return kCommandNotUnderstood;
  install::FailureReport report;
  if (!FindPackage(services, choices.package)) {
    report.Add(install::FAILED_NO_DESCRIPTION, choices.package.folder);
    return Incomplete(report, services);
  }
  const winsvc::ProfileFile description(choices.package.description);
  if (command.folder == nullptr) {
    ProposedFolder proposed;
    ReadProposedFolder(choices.package, services, proposed);
    if (proposed.refusal[0]) {
      services.LogFailures(proposed.refusal, SystemTextRuns());
      return kSilentIncomplete;
    }
    // A cut still reads as too long to the run, never as another folder.
    lstrcpynA(choices.folderText, proposed.folder, sizeof choices.folderText);
  }
  choices.desktopLinks =
      install::CheckBoxStartsChecked(description.ReadInt(install::kSectionDesktop, install::kKeyCount, 0));
  choices.startupLinks =
      install::CheckBoxStartsChecked(description.ReadInt(install::kSectionStartup, install::kKeyCount, 0));

  NoProgress unseen;
  PerformInstall(choices, unseen, services, report);
  if (!report.empty()) return Incomplete(report, services);
  services.LogSuccess();
  return kSilentDone;
}

}  // namespace

int RunSetupCommand(HINSTANCE instance, const wchar_t* commandLine, InstallServices* services) {
  const install::SetupCommand command = install::ParseSetupCommand(commandLine);
  switch (command.mode) {
    case install::SETUP_DIALOG:
      return RunSetup(instance, services);
    case install::SETUP_SILENT:
      return RunSilent(command, services ? *services : InstallServices::Real());
    case install::SETUP_NOT_UNDERSTOOD:
      break;
  }
  return kCommandNotUnderstood;
}
