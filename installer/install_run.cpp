// The installation run: the folder chain, the file moves, the shortcuts.
#include "installer/install_run.h"

#include <commctrl.h>
#include <shlobj.h>
#include <string.h>

#include "common/text_format.h"
#include "installer/core/description.h"
#include "installer/core/guards.h"
#include "installer/core/texts.h"
#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
#include "winsvc/code_page.h"
#include "winsvc/text.h"
#include "winsvc/window_text.h"

namespace {

using install::kPathSize;

class Run {
 public:
  Run(const InstallChoices& choices, InstallProgress& progress, InstallServices& services,
      install::FailureReport& report)
      : choices_(choices),
        progress_(progress),
        services_(services),
        report_(report),
        description_(choices.package.description),
        rule_(winsvc::SystemCharRule()) {}

  void Perform();

 private:
  // Entry n of a section, into a zeroed 32-byte buffer in the system's code
  // page. False, with the failure reported, for a value longer than 31 bytes
  // in either code page (cut, it could name another file) and for one that
  // code page cannot hold (guessed, likewise).
  bool ReadEntry(const char* section, int n, char (&entry)[install::kEntrySize]);
  bool ReadTarget();
  // The entry's file in the package.
  bool SourcePath(const char* entry, char (&source)[kPathSize]) const;
  void WalkFolders();
  // True, with the failure reported, when the target lies inside the package
  // and it or a folder between the package and it is a link: whoever could
  // put files beside setup could have put one there, and every file would
  // land where it leads. A target the user chose outside the package is
  // theirs, and is followed as Explorer follows it (junctions and mounted
  // volumes among them).
  bool TargetIsLink();
  // The test of TargetIsLink, over the folders that exist so far; also
  // notes whether the target lies inside the package.
  bool LinkOnTheWayInPackage();
  // True when the entry's source or a folder on its way is a link, or, with
  // a target inside the package, its destination or a folder on the way
  // there: moving through it could reach, or delete, any file.
  bool PassesThroughLink(const char* entry);
  void MoveEntry(int n);
  void ReportNotMoved(const char* entry, const char* destination, DWORD error);
  void MakeShortcut(const char* section, int csidl, int n);
  void AddWithCause(install::FailureKind kind, const char* subject, DWORD error);

  const InstallChoices& choices_;
  InstallProgress& progress_;
  InstallServices& services_;
  install::FailureReport& report_;
  const winsvc::ProfileFile description_;
  // Paths and entries are walked in the system's code page.
  const CharRule rule_;
  install::TargetPath target_;
  bool targetInPackage_ = false;  // found by TargetIsLink
};

void Run::AddWithCause(install::FailureKind kind, const char* subject, DWORD error) {
  // The system's words for 0 say that all went well: a failure without an
  // error code is listed without a cause rather than with that.
  if (error == 0) {
    report_.Add(kind, subject);
    return;
  }
  char cause[install::FailureReport::kCauseSize];
  services_.DescribeError(error, cause);
  report_.Add(kind, subject, cause);
}

bool Run::ReadEntry(const char* section, int n, char (&entry)[install::kEntrySize]) {
  memset(entry, 0, sizeof entry);
  char key[install::kEntryKeySize];
  install::FormEntryKey(n, key);
  // Two bytes more than an entry may have, so that a longer value shows as
  // longer even when the read cuts it before a double-byte character.
  char value[install::kEntrySize + 2];
  description_.ReadText(section, key, value, sizeof value);
  // The description's texts are code page 932, the file functions' the
  // system's: the same bytes on a Japanese system, through UTF-16 elsewhere.
  winsvc::Conversion conversion = winsvc::TEXT_TOO_LONG;
  if (strlen(value) < install::kEntrySize)
    conversion = winsvc::ConvertText(value, winsvc::kTextCodePage, winsvc::SystemCodePage(), entry, sizeof entry);
  if (conversion == winsvc::TEXT_CONVERTED) return true;
  char subject[sizeof install::kSectionStartup + 1 + install::kEntryKeySize] = {};
  lstrcpynA(subject, section, sizeof subject);
  lstrcatA(subject, " ");
  lstrcatA(subject, key);
  report_.Add(conversion == winsvc::TEXT_NO_FORM ? install::FAILED_ENTRY_NO_FORM : install::FAILED_ENTRY_TOO_LONG,
              subject);
  return false;
}

bool Run::ReadTarget() {
  switch (install::NormaliseTargetPath(rule_, choices_.folderText, services_, target_)) {
    case install::TARGET_OK:
      return true;
    case install::TARGET_EMPTY:
      report_.Add(install::FAILED_TARGET_EMPTY, "");
      return false;
    case install::TARGET_TOO_LONG:
      report_.Add(install::FAILED_TARGET_TOO_LONG, "");
      return false;
    case install::TARGET_BLANK_PART:
      report_.Add(install::FAILED_TARGET_BLANK_PART, choices_.folderText);
      return false;
  }
  return false;
}

bool Run::SourcePath(const char* entry, char (&source)[kPathSize]) const {
  return install::JoinPath(choices_.package.folder, entry, source);
}

void Run::WalkFolders() {
  // A folder made through a link in the package would be made wherever it
  // leads; TargetIsLink then reports it.
  if (LinkOnTheWayInPackage()) return;
  bool separator[kPathSize];
  install::MarkFolderChain(rule_, target_, separator);
  // Only the target folder's own creation counts: existing folders, a bare
  // drive or a server name fail on the way, and are no fault.
  DWORD targetError = 0;
  for (int i = target_.start; i < target_.length; ++i) {
    progress_.Status(texts::kStatusFolders);
    if (separator[i]) {
      char prefix[kPathSize];
      install::FormFolderPrefix(target_, i, prefix);
      targetError = services_.CreateFolder(prefix);
    }
    progress_.Step();
  }
  if (services_.IsFolder(target_.path)) return;
  if (targetError == ERROR_FILENAME_EXCED_RANGE)
    report_.Add(install::FAILED_TARGET_TOO_LONG, target_.path);
  else
    AddWithCause(install::FAILED_TARGET_NOT_CREATED, target_.path, targetError);
}

bool Run::TargetIsLink() {
  if (!LinkOnTheWayInPackage()) return false;
  report_.Add(install::FAILED_TARGET_IS_LINK, target_.path);
  return true;
}

bool Run::LinkOnTheWayInPackage() {
  bool separator[kPathSize];
  install::MarkFolderChain(rule_, target_, separator);
  targetInPackage_ = false;
  for (int32_t i = target_.start; i < target_.length; ++i) {
    if (!separator[i]) continue;
    // Each folder asked without its trailing backslash, which would look
    // through a link at the folder behind it; a drive's root keeps it.
    char folder[kPathSize];
    install::FormFolderPrefix(target_, i, folder);
    if (folder[0] == '\0' || folder[strlen(folder) - 1] == ':') install::FormFolderPrefix(target_, i + 1, folder);
    // By identity, not by spelling: the package is its folder however the
    // target names it.
    if (!targetInPackage_) {
      targetInPackage_ = services_.IsSameFile(folder, choices_.package.folder[0] ? choices_.package.folder : ".");
    } else if (services_.IsLink(folder)) {
      return true;
    }
  }
  return false;
}

bool Run::PassesThroughLink(const char* entry) {
  size_t ends[install::kEntrySize];
  const size_t parts = install::EntryPartEnds(rule_, entry, ends);
  for (size_t i = 0; i < parts; ++i) {
    char part[install::kEntrySize] = {};
    memcpy(part, entry, ends[i]);
    char source[kPathSize];
    char destination[kPathSize];
    SourcePath(part, source);
    install::JoinPath(target_.path, part, destination);
    if (services_.IsLink(source)) return true;
    if (targetInPackage_ && services_.IsLink(destination)) return true;
  }
  return false;
}

void Run::MoveEntry(int n) {
  char entry[install::kEntrySize];
  if (!ReadEntry(install::kSectionFiles, n, entry)) return;
  char source[kPathSize];
  char destination[kPathSize];
  if (!install::IsEntryInsideTarget(rule_, entry)) {
    report_.Add(install::FAILED_ENTRY_UNSAFE, entry);
  } else if (!install::JoinPath(target_.path, entry, destination) || !SourcePath(entry, source)) {
    report_.Add(install::FAILED_PATH_TOO_LONG, entry);
  } else if (PassesThroughLink(entry)) {
    report_.Add(install::FAILED_FILE_IN_LINK, entry);
  } else if (services_.IsSameFile(source, destination)) {
    // Installing into the folder setup runs from: a copy onto itself could
    // empty the file, and the deletion would then lose it.
    report_.Add(install::FAILED_FILE_SAME, entry);
  } else if (const DWORD error = services_.ReplaceWithCopy(source, destination)) {
    ReportNotMoved(entry, destination, error);
  } else if (!services_.IsSameFile(source, destination)) {
    // Only now, with the complete copy in place, may the source go.
    services_.RemoveFile(source);
  }
}

void Run::ReportNotMoved(const char* entry, const char* destination, DWORD error) {
  if (error == ERROR_FILENAME_EXCED_RANGE) {
    report_.Add(install::FAILED_PATH_TOO_LONG, entry);
  } else if (install::EntryNamesFile(rule_, entry, texts::kProgramFile) && services_.IsInUse(destination)) {
    // The program still runs from the target: the user can end it.
    report_.Add(install::FAILED_PROGRAM_RUNNING, "");
  } else {
    AddWithCause(install::FAILED_FILE_NOT_MOVED, entry, error);
  }
}

void Run::MakeShortcut(const char* section, int csidl, int n) {
  char entry[install::kEntrySize];
  if (!ReadEntry(section, n, entry)) return;
  if (!install::IsEntryInsideTarget(rule_, entry)) {
    report_.Add(install::FAILED_ENTRY_UNSAFE, entry);
    return;
  }
  char folder[MAX_PATH];
  memset(folder, 0, sizeof folder);
  services_.GetSpecialFolderPath(csidl, folder);
  install::ShortcutPaths paths;
  switch (install::FormShortcut(rule_, target_.path, folder, entry, paths)) {
    case install::SHORTCUT_OK:
      // A link to nothing would start nothing at the next logon, unseen.
      if (!services_.Exists(paths.linkTarget))
        report_.Add(install::FAILED_LINK_NO_FILE, entry);
      else if (const DWORD error = services_.CreateShellLink(paths.linkPath, "", paths.linkTarget))
        AddWithCause(install::FAILED_LINK_NOT_WRITTEN, paths.linkPath, error);
      break;
    case install::SHORTCUT_NO_FOLDER:
      report_.Add(install::FAILED_NO_SPECIAL_FOLDER, entry);
      break;
    case install::SHORTCUT_TOO_LONG:
      report_.Add(install::FAILED_PATH_TOO_LONG, entry);
      break;
  }
}

void Run::Perform() {
  progress_.Status(texts::kStatusPreparing);
  // Without its description a package has nothing to install, and read as
  // empty it would still make the folder and report success.
  if (!description_.Exists()) {
    report_.Add(install::FAILED_NO_DESCRIPTION, choices_.package.folder);
    progress_.Complete();
    return;
  }
  const int files = description_.ReadInt(install::kSectionFiles, install::kKeyCount, 0);
  const int desktop = description_.ReadInt(install::kSectionDesktop, install::kKeyCount, 0);
  const int startup = description_.ReadInt(install::kSectionStartup, install::kKeyCount, 0);

  // Without a target nothing can be placed anywhere, and through a linked one
  // anything could be reached: the run stops before it touches a file.
  if (ReadTarget()) {
    progress_.SetStep(install::ProgressStep(target_.length, files, desktop, startup));
    if (target_.start == 2) {
      progress_.Step();
      progress_.Step();
    }
    WalkFolders();
    if (!TargetIsLink()) {
      for (int n = 1; n <= files; ++n) {
        progress_.Status(texts::kStatusFiles);
        if (n > install::kMaxEntries) {
          report_.Add(install::FAILED_TOO_MANY_ENTRIES, install::kSectionFiles);
          break;
        }
        MoveEntry(n);
        progress_.Step();
      }

      const struct {
        bool checked;
        const char* status;
        const char* section;
        int csidl;
        int count;
      } kinds[] = {{choices_.desktopLinks, texts::kStatusDesktop, install::kSectionDesktop, CSIDL_DESKTOP, desktop},
                   {choices_.startupLinks, texts::kStatusStartup, install::kSectionStartup, CSIDL_STARTUP, startup}};
      for (const auto& kind : kinds) {
        if (!kind.checked) continue;
        progress_.Status(kind.status);
        for (int n = 1; n <= kind.count; ++n) {
          if (n > install::kMaxEntries) {
            report_.Add(install::FAILED_TOO_MANY_ENTRIES, kind.section);
            break;
          }
          MakeShortcut(kind.section, kind.csidl, n);
          progress_.Step();
        }
      }
    }
  }
  progress_.Complete();
}

// The dialog's status label and progress bar.
class DialogProgress : public InstallProgress {
 public:
  explicit DialogProgress(HWND dialog)
      : status_(GetDlgItem(dialog, IDC_STATUS)), bar_(GetDlgItem(dialog, IDC_PROGRESS)) {}
  void Status(const char* text) override { winsvc::ShowText(status_, text); }
  void SetStep(int step) override { SendMessageW(bar_, PBM_SETSTEP, step, 0); }
  void Step() override { SendMessageW(bar_, PBM_STEPIT, 0, 0); }
  void Complete() override { SendMessageW(bar_, PBM_SETPOS, 100, 0); }

 private:
  HWND status_;
  HWND bar_;
};

bool Checked(HWND dialog, int id) { return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The folder field in the system's code page, as the file functions take
// it; false, with the failure reported, for a text that could only be cut
// or guessed into another folder's name.
bool ReadFolderField(HWND dialog, char (&folderText)[install::kPathSize + 2], install::FailureReport& report) {
  switch (winsvc::ReadSystemText(GetDlgItem(dialog, IDC_INSTALL_PATH), folderText, sizeof folderText)) {
    case winsvc::SYSTEM_TEXT_WHOLE:
      return true;
    case winsvc::SYSTEM_TEXT_CUT:
      report.Add(install::FAILED_TARGET_TOO_LONG, "");
      return false;
    case winsvc::SYSTEM_TEXT_NOT_IN_CODE_PAGE:
      report.Add(install::FAILED_TARGET_NOT_IN_CODE_PAGE, "");
      return false;
  }
  return false;
}

}  // namespace

bool FindPackage(InstallServices& services, Package& package) {
  memset(&package, 0, sizeof package);
  if (winsvc::ProfileFile(install::kDescriptionPath).Exists()) {
    lstrcpynA(package.description, install::kDescriptionPath, sizeof package.description);
    return true;
  }
  if (!services.GetProgramFolder(package.folder)) return false;
  char description[kPathSize];
  if (!install::JoinPath(package.folder, install::kDescriptionName, description) ||
      !winsvc::ProfileFile(description).Exists())
    return false;
  memcpy(package.description, description, sizeof description);
  return true;
}

void ReadProposedFolder(const Package& package, install::AbsolutePathMaker& absolute, ProposedFolder& proposed) {
  memset(&proposed, 0, sizeof proposed);
  // Read with room to spare: a proposed folder longer than a path may be
  // reaches the run whole enough to be refused, rather than cut into another
  // folder's name.
  char folderText[install::kPathSize + 2];
  const winsvc::ProfileFile description(package.description);
  description.ReadText(install::kSectionApp, install::kKeyDefaultPath, folderText, sizeof folderText);
  if (winsvc::ConvertText(folderText, winsvc::kTextCodePage, winsvc::SystemCodePage(), proposed.folder,
                          sizeof proposed.folder) != winsvc::TEXT_CONVERTED) {
    FormatText(proposed.refusal, sizeof proposed.refusal, texts::kDefaultPathNoForm, {Arg(folderText)});
    return;
  }
  // Only a text relative to the current directory is the package's: one
  // from a drive's root or on another drive names its place already.
  if (package.folder[0] == '\0' || !install::IsRelativeToCurrentDirectory(proposed.folder)) return;
  char joined[sizeof proposed.folder];
  lstrcpynA(joined, package.folder, sizeof joined);
  lstrcpynA(joined + lstrlenA(joined), proposed.folder, static_cast<int>(sizeof joined) - lstrlenA(joined));
  // Its "." and ".." parts resolved; one too long for that is still too
  // long to the run.
  char full[kPathSize];
  if (absolute.MakeAbsolute(joined, full))
    lstrcpynA(proposed.folder, full, sizeof proposed.folder);
  else
    memcpy(proposed.folder, joined, sizeof joined);
}

void PerformInstall(const InstallChoices& choices, InstallProgress& progress, InstallServices& services,
                    install::FailureReport& report) {
  Run run(choices, progress, services, report);
  run.Perform();
}

bool RunInstall(HWND dialog, InstallServices& services) {
  InstallChoices choices;
  memset(&choices, 0, sizeof choices);
  choices.desktopLinks = Checked(dialog, IDC_DESKTOP_LINK);
  choices.startupLinks = Checked(dialog, IDC_STARTUP_LINK);
  DialogProgress progress(dialog);
  install::FailureReport report;
  if (!FindPackage(services, choices.package)) {
    report.Add(install::FAILED_NO_DESCRIPTION, choices.package.folder);
    progress.Complete();
  } else if (ReadFolderField(dialog, choices.folderText, report)) {
    PerformInstall(choices, progress, services, report);
  } else {
    progress.Complete();
  }
  if (report.empty())
    services.ShowCompletion(dialog);
  else
    services.ShowFailures(dialog, report);
  return report.empty();
}
