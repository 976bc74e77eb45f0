#include "installer/silent.h"

#include <string.h>

#include "common/text_format.h"
#include "installer/core/command_line.h"
#include "installer/core/description.h"
#include "installer/install_dialog.h"
#include "installer/install_run.h"

namespace {

// The /D= folder as the command line holds it. A text too long is cut only
// past the length the run refuses.
void TakeFolder(const wchar_t* folder, size_t length, char16_t (&folderText)[install::kPathSize + 2]) {
  if (length > install::kPathSize + 1) length = install::kPathSize + 1;
  memcpy(folderText, folder, length * sizeof *folderText);
  folderText[length] = u'\0';
}

class NoProgress : public InstallProgress {};

// setup.log's line naming the encoding setup.ini was read in; empty when it
// was not read.
void FormReadAs(const DescriptionFile& description, char (&readAs)[InstallServices::kReadAsSize]) {
  readAs[0] = '\0';
  if (description.IsRead())
    FormatText(readAs, sizeof readAs, texts::kLogReadAs, {Arg(install::ProfileEncodingName(description.encoding()))});
}

int RunSilent(const install::SetupCommand& command, InstallServices& services) {
  InstallChoices choices;
  memset(&choices, 0, sizeof choices);
  if (command.folder != nullptr) TakeFolder(command.folder, command.folderLength, choices.folderText);
  FindPackage(services, choices.package);
  const DescriptionFile description(choices.package.description);
  char readAs[InstallServices::kReadAsSize];
  FormReadAs(description, readAs);
  if (description.IsRead()) {
    if (command.folder == nullptr) {
      ProposedFolder proposed;
      ReadProposedFolder(choices.package, description, services, proposed);
      if (proposed.refusal[0]) {
        services.LogFailures(readAs, proposed.refusal, Utf16Runs());
        return kSilentIncomplete;
      }
      memcpy(choices.folderText, proposed.folder, sizeof choices.folderText);
    }
    choices.desktopLinks =
        install::CheckBoxStartsChecked(description.ReadInt(install::kSectionDesktop, install::kKeyCount, 0));
    choices.startupLinks =
        install::CheckBoxStartsChecked(description.ReadInt(install::kSectionStartup, install::kKeyCount, 0));
  }

  // Without a description the run reports that alone.
  install::FailureReport report;
  NoProgress unseen;
  PerformInstall(choices, description, unseen, services, report);
  if (!report.empty()) {
    services.LogFailures(readAs, report.text(), report.subjects());
    return kSilentIncomplete;
  }
  services.LogSuccess(readAs);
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
