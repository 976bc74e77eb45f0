// The installation run: the folder chain, the file moves, the shortcuts.
#include "installer/install_run.h"

#include <commctrl.h>
#include <shlobj.h>
#include <string.h>

#include "common/scoped_buffer.h"
#include "common/text_format.h"
#include "common/utf16.h"
#include "installer/core/description.h"
#include "installer/core/guards.h"
#include "installer/core/texts.h"
#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
#include "winsvc/files.h"
#include "winsvc/text.h"
#include "winsvc/window_text.h"

namespace {

using install::kPathSize;

class Run {
 public:
  Run(const InstallChoices& choices, const DescriptionFile& description, InstallProgress& progress,
      InstallServices& services, install::FailureReport& report)
      : choices_(choices), description_(description), progress_(progress), services_(services), report_(report) {}

  void Perform();

 private:
  // Entry n of a section in UTF-16. False, with the failure reported, for
  // one missing or empty, one too long and one not readable in the file's
  // encoding.
  bool ReadEntry(const char* section, int n, char16_t (&entry)[install::kEntrySize]);
  void ReportNoDescription();
  bool ReadTarget();
  // The entry's file in the package.
  bool SourcePath(const char16_t* entry, char16_t (&source)[kPathSize]) const;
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
  bool PassesThroughLink(const char16_t* entry);
  // Once for each folder the files go to, rather than for every file: the
  // left temporaries there go, and whether it is the source's own folder.
  void EnterFolder(const char16_t* source, const char16_t* destination);
  void MoveEntry(int n);
  void PlaceFile(const char16_t* entry, const char16_t* source, const char16_t* destination);
  void ReportNotMoved(const char16_t* entry, const char16_t* destination, DWORD error);
  void MakeShortcut(const char* section, int csidl, int n);
  void AddWithCause(install::FailureKind kind, const char16_t* subject, DWORD error);

  const InstallChoices& choices_;
  const DescriptionFile& description_;
  InstallProgress& progress_;
  InstallServices& services_;
  install::FailureReport& report_;
  install::TargetPath target_;
  bool targetInPackage_ = false;  // found by TargetIsLink
  // The folders of the entry moved last: the one whose folders on the way
  // passed the link test, in the package's spelling, and the destination's
  // folder entered, with whether it is the source's. Entries come folder by
  // folder, and each folder is asked once.
  char16_t passedFolders_[install::kEntrySize] = {};
  char16_t enteredFolder_[kPathSize] = {};
  files::Sameness sameFolder_ = files::FILES_UNKNOWN;
};

void Run::AddWithCause(install::FailureKind kind, const char16_t* subject, DWORD error) {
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

bool Run::ReadEntry(const char* section, int n, char16_t (&entry)[install::kEntrySize]) {
  char key[install::kEntryKeySize];
  install::FormEntryKey(n, key);
  const bool unicode = description_.IsUnicode();
  install::FailureKind failure = install::FAILED_ENTRY_MISSING;
  const char* cause = "";
  switch (description_.ReadEntry(section, key, entry)) {
    case install::PROFILE_FOUND:
      if (entry[0] != u'\0') return true;
      // Empty, it would name the target folder itself, as a missing one
      // would.
      failure = install::FAILED_ENTRY_EMPTY;
      break;
    case install::PROFILE_MISSING:
      // Read as empty, it would name the target folder itself: a move of
      // nothing, a shortcut ".lnk" to the folder.
      break;
    case install::PROFILE_TOO_LONG:
      // Cut, it could name another file.
      failure = unicode ? install::FAILED_ENTRY_TOO_MANY_UNITS : install::FAILED_ENTRY_TOO_LONG;
      break;
    case install::PROFILE_NOT_READABLE:
      // Guessed, likewise.
      failure = unicode ? install::FAILED_ENTRY_NOT_IN_ENCODING : install::FAILED_ENTRY_NO_FORM;
      if (unicode) cause = install::ProfileEncodingName(description_.encoding());
      break;
  }
  char subject[sizeof install::kSectionStartup + 1 + install::kEntryKeySize] = {};
  lstrcpynA(subject, section, sizeof subject);
  lstrcatA(subject, " ");
  lstrcatA(subject, key);
  report_.Add(failure, subject, cause);
  return false;
}

void Run::ReportNoDescription() {
  const char16_t* found = choices_.package.description;
  if (found[0] == u'\0') {
    report_.Add(install::FAILED_NO_DESCRIPTION, choices_.package.folder);
    return;
  }
  // One that is there but could not be read (held without sharing, denied,
  // damaged) is named as it is, with the system's reason: "no setup.ini"
  // would send the user looking for a file they can see.
  char16_t full[kPathSize];
  if (!services_.MakeAbsolute(found, full)) CopyUtf16(found, full);
  AddWithCause(install::FAILED_DESCRIPTION_UNREADABLE, full, description_.error());
}

bool Run::ReadTarget() {
  switch (install::NormaliseTargetPath(choices_.folderText, services_, target_)) {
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
    case install::TARGET_DEVICE_PATH:
      report_.Add(install::FAILED_TARGET_DEVICE_PATH, choices_.folderText);
      return false;
  }
  return false;
}

bool Run::SourcePath(const char16_t* entry, char16_t (&source)[kPathSize]) const {
  return install::JoinPath(choices_.package.folder, entry, source);
}

void Run::WalkFolders() {
  // A folder made through a link in the package would be made wherever it
  // leads; TargetIsLink then reports it.
  if (LinkOnTheWayInPackage()) return;
  bool separator[kPathSize];
  install::MarkFolderChain(target_, separator);
  // Only the target folder's own creation counts: existing folders, a bare
  // drive or a server name fail on the way, and are no fault.
  DWORD targetError = 0;
  for (int i = target_.start; i < target_.length; ++i) {
    progress_.Status(texts::kStatusFolders);
    if (separator[i]) {
      char16_t prefix[kPathSize];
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
  install::MarkFolderChain(target_, separator);
  targetInPackage_ = false;
  for (int32_t i = target_.start; i < target_.length; ++i) {
    if (!separator[i]) continue;
    // Each folder asked without its trailing backslash, which would look
    // through a link at the folder behind it; a drive's root keeps it.
    char16_t folder[kPathSize];
    install::FormFolderPrefix(target_, i, folder);
    if (folder[0] == u'\0' || folder[Utf16Length(folder) - 1] == u':')
      install::FormFolderPrefix(target_, i + 1, folder);
    // By identity, not by spelling: the package is its folder however the
    // target names it.
    if (!targetInPackage_) {
      // A folder the ids cannot tell apart from the package's is taken as
      // inside: the stricter rule.
      targetInPackage_ = services_.CompareFiles(folder, choices_.package.folder[0] ? choices_.package.folder : u".") !=
                         files::FILES_DIFFERENT;
    } else if (services_.IsLink(folder)) {
      return true;
    }
  }
  return false;
}

bool Run::PassesThroughLink(const char16_t* entry) {
  size_t ends[install::kEntrySize];
  const size_t parts = install::EntryPartEnds(entry, ends);
  // The entry's folders, up to the start of its last part.
  const size_t foldersLength = parts > 1 ? ends[parts - 2] : 0;
  const bool foldersPassed =
      Utf16Length(passedFolders_) == foldersLength && memcmp(passedFolders_, entry, foldersLength * sizeof *entry) == 0;
  for (size_t i = foldersPassed && parts > 0 ? parts - 1 : 0; i < parts; ++i) {
    char16_t part[install::kEntrySize] = {};
    memcpy(part, entry, ends[i] * sizeof *part);
    char16_t source[kPathSize];
    char16_t destination[kPathSize];
    SourcePath(part, source);
    install::JoinPath(target_.path, part, destination);
    if (services_.IsLink(source)) return true;
    if (targetInPackage_ && services_.IsLink(destination)) return true;
  }
  memset(passedFolders_, 0, sizeof passedFolders_);
  memcpy(passedFolders_, entry, foldersLength * sizeof *entry);
  return false;
}

void Run::EnterFolder(const char16_t* source, const char16_t* destination) {
  char16_t folder[kPathSize];
  install::FolderOf(destination, folder);
  if (memcmp(folder, enteredFolder_, sizeof folder) == 0) return;
  memcpy(enteredFolder_, folder, sizeof folder);
  char16_t sourceFolder[kPathSize];
  install::FolderOf(source, sourceFolder);
  sameFolder_ = services_.CompareFiles(folder, sourceFolder);
  services_.RemoveLeftTemporaries(destination);
}

void Run::MoveEntry(int n) {
  char16_t entry[install::kEntrySize];
  if (!ReadEntry(install::kSectionFiles, n, entry)) return;
  char16_t source[kPathSize];
  char16_t destination[kPathSize];
  if (!install::IsEntryInsideTarget(entry)) {
    report_.Add(install::FAILED_ENTRY_UNSAFE, entry);
  } else if (!install::JoinPath(target_.path, entry, destination) || !SourcePath(entry, source)) {
    report_.Add(install::FAILED_PATH_TOO_LONG, entry);
  } else if (PassesThroughLink(entry)) {
    report_.Add(install::FAILED_FILE_IN_LINK, entry);
  } else {
    PlaceFile(entry, source, destination);
  }
}

void Run::PlaceFile(const char16_t* entry, const char16_t* source, const char16_t* destination) {
  // Installing into the folder setup runs from: the deletion after the copy
  // would lose the file. The two names are one file only where they are one
  // name in one folder (the rename replaces the destination's own name,
  // never another name of its file), so only there is each file asked.
  EnterFolder(source, destination);
  const files::Sameness sameness =
      sameFolder_ == files::FILES_DIFFERENT ? files::FILES_DIFFERENT : services_.CompareFiles(source, destination);
  if (sameness == files::FILES_SAME) {
    report_.Add(install::FAILED_FILE_SAME, entry);
    return;
  }
  if (const DWORD error = services_.ReplaceWithCopy(source, destination)) {
    ReportNotMoved(entry, destination, error);
    return;
  }
  // Only now, with the complete copy in place, may the source go. The copy
  // was renamed over the destination's own entry, so the two names are one
  // file now only if they were before; where the ids could not tell, the
  // source stays.
  if (sameness == files::FILES_DIFFERENT) services_.RemoveFile(source);
}

void Run::ReportNotMoved(const char16_t* entry, const char16_t* destination, DWORD error) {
  if (error == ERROR_FILENAME_EXCED_RANGE) {
    report_.Add(install::FAILED_PATH_TOO_LONG, entry);
  } else if (install::EntryNamesFile(entry, texts::kProgramFile) && services_.IsInUse(destination)) {
    // The program still runs from the target: the user can end it.
    report_.Add(install::FAILED_PROGRAM_RUNNING, "");
  } else {
    AddWithCause(install::FAILED_FILE_NOT_MOVED, entry, error);
  }
}

void Run::MakeShortcut(const char* section, int csidl, int n) {
  char16_t entry[install::kEntrySize];
  if (!ReadEntry(section, n, entry)) return;
  if (!install::IsEntryInsideTarget(entry)) {
    report_.Add(install::FAILED_ENTRY_UNSAFE, entry);
    return;
  }
  char16_t folder[MAX_PATH];
  memset(folder, 0, sizeof folder);
  services_.GetSpecialFolderPath(csidl, folder);
  install::ShortcutPaths paths;
  switch (install::FormShortcut(target_.path, folder, entry, paths)) {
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
  if (!description_.IsRead()) {
    ReportNoDescription();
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

// The dialog's status label and progress bar. The run dispatches no
// messages, so each control paints at once what it is given: a static
// control on every WM_SETTEXT, the bar on every step. A text shown already
// and a step of 0 would cost that paint and show nothing new, once for every
// file.
class DialogProgress : public InstallProgress {
 public:
  explicit DialogProgress(HWND dialog)
      : status_(GetDlgItem(dialog, IDC_STATUS)), bar_(GetDlgItem(dialog, IDC_PROGRESS)) {}
  void Status(const char* text) override {
    if (text == shown_) return;
    shown_ = text;
    winsvc::ShowText(status_, text);
  }
  void SetStep(int step) override {
    step_ = step;
    SendMessageW(bar_, PBM_SETSTEP, step, 0);
  }
  void Step() override {
    if (step_ != 0) SendMessageW(bar_, PBM_STEPIT, 0, 0);
  }
  void Complete() override { SendMessageW(bar_, PBM_SETPOS, 100, 0); }

 private:
  HWND status_;
  HWND bar_;
  const char* shown_ = nullptr;  // the run passes each text as its one constant
  int step_ = 0;
};

bool Checked(HWND dialog, int id) { return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The folder field as typed; false, with the failure reported, for a text
// that could only be cut into another folder's name.
bool ReadFolderField(HWND dialog, char16_t (&folderText)[install::kPathSize + 2], install::FailureReport& report) {
  if (winsvc::ReadWideText(GetDlgItem(dialog, IDC_INSTALL_PATH), AsWide(folderText), install::kPathSize + 2))
    return true;
  report.Add(install::FAILED_TARGET_TOO_LONG, "");
  return false;
}

// A file, not a folder: a folder under the name would read as no
// description at all.
bool IsFile(const char16_t* path) { return winsvc::Exists(AsWide(path)) && !winsvc::IsFolder(AsWide(path)); }

}  // namespace

bool FindPackage(InstallServices& services, Package& package) {
  memset(&package, 0, sizeof package);
  if (IsFile(install::kDescriptionPath)) return CopyUtf16(install::kDescriptionPath, package.description);
  if (!services.GetProgramFolder(package.folder)) return false;
  char16_t description[kPathSize];
  if (!install::JoinPath(package.folder, install::kDescriptionName, description) || !IsFile(description)) return false;
  memcpy(package.description, description, sizeof description);
  return true;
}

void ReadProposedFolder(const Package& package, const DescriptionFile& description,
                        install::AbsolutePathMaker& absolute, ProposedFolder& proposed) {
  memset(&proposed, 0, sizeof proposed);
  // Read whole: a proposed folder longer than a path may be reaches the run
  // long enough to be refused, rather than cut into another folder's name.
  ScopedBuffer<char16_t, kPathSize> wide;
  if (description.ReadWholeWide(install::kSectionApp, install::kKeyDefaultPath, wide) ==
      install::PROFILE_NOT_READABLE) {
    if (description.IsUnicode()) {
      FormatText(proposed.refusal, sizeof proposed.refusal, texts::kDefaultPathNotInEncoding,
                 {Arg(install::ProfileEncodingName(description.encoding()))});
    } else {
      ScopedBuffer<char, kPathSize> folderText;
      description.ReadWhole(install::kSectionApp, install::kKeyDefaultPath, folderText);
      FormatText(proposed.refusal, sizeof proposed.refusal, texts::kDefaultPathNoForm, {Arg(folderText.Get())});
    }
    return;
  }
  const size_t length = WholeUnits(wide.Get(), install::kPathSize + 1);
  memcpy(proposed.folder, wide.Get(), length * sizeof *proposed.folder);
  // Only a text relative to the current directory is the package's: one
  // from a drive's root or on another drive names its place already.
  if (package.folder[0] == u'\0' || !install::IsRelativeToCurrentDirectory(proposed.folder)) return;
  char16_t joined[sizeof proposed.folder / sizeof *proposed.folder] = {};
  const size_t folderLength = Utf16Length(package.folder);
  memcpy(joined, package.folder, folderLength * sizeof *joined);
  memcpy(joined + folderLength, proposed.folder,
         WholeUnits(proposed.folder, install::kPathSize + 1 - folderLength) * sizeof *joined);
  // Its "." and ".." parts resolved; one too long for that is still too
  // long to the run.
  char16_t full[kPathSize];
  if (absolute.MakeAbsolute(joined, full))
    CopyUtf16(full, proposed.folder);
  else
    memcpy(proposed.folder, joined, sizeof joined);
}

void PerformInstall(const InstallChoices& choices, const DescriptionFile& description, InstallProgress& progress,
                    InstallServices& services, install::FailureReport& report) {
  Run run(choices, description, progress, services, report);
  run.Perform();
}

bool RunInstall(HWND dialog, InstallServices& services) {
  InstallChoices choices;
  memset(&choices, 0, sizeof choices);
  choices.desktopLinks = Checked(dialog, IDC_DESKTOP_LINK);
  choices.startupLinks = Checked(dialog, IDC_STARTUP_LINK);
  DialogProgress progress(dialog);
  install::FailureReport report;
  FindPackage(services, choices.package);
  const DescriptionFile description(choices.package.description);
  // Without a description the run reports that alone, whatever the field
  // holds.
  if (!description.IsRead() || ReadFolderField(dialog, choices.folderText, report))
    PerformInstall(choices, description, progress, services, report);
  else
    progress.Complete();
  if (report.empty())
    services.ShowCompletion(dialog);
  else
    services.ShowFailures(dialog, report);
  return report.empty();
}
