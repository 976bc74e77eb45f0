// The installation run: the folder chain, the file moves, the shortcuts.
#include "installer/install_dialog.h"

#include <commctrl.h>
#include <shlobj.h>
#include <string.h>

#include "installer/report.h"
#include "installer/resources/resource.h"
#include "installer/rules.h"
#include "winsvc/profile.h"
#include "winsvc/window_text.h"

namespace {

using install::kPathSize;

class Run {
 public:
  Run(HWND dialog, InstallServices& services)
      : dialog_(dialog),
        services_(services),
        description_(SETUP_DESCRIPTION_PATH),
        progress_(GetDlgItem(dialog, IDC_PROGRESS)) {}

  bool Perform();

 private:
  void Status(const char* text) { winsvc::ShowText(GetDlgItem(dialog_, IDC_STATUS), text); }
  void Step() { SendMessageA(progress_, PBM_STEPIT, 0, 0); }
  bool Checked(int id) { return SendMessageA(GetDlgItem(dialog_, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // Entry n of a section, into a zeroed 32-byte buffer. False, with the
  // failure reported, for a value longer than 31 bytes: cut, it could name
  // another file.
  bool ReadEntry(const char* section, int n, char (&entry)[install::kEntrySize]);
  bool ReadTarget();
  void WalkFolders();
  void MoveEntry(int n);
  void MakeShortcut(const char* section, int csidl, int n);

  HWND dialog_;
  InstallServices& services_;
  const winsvc::ProfileFile description_;
  HWND progress_;
  install::TargetPath target_;
  install::FailureReport report_;
};

bool Run::ReadEntry(const char* section, int n, char (&entry)[install::kEntrySize]) {
  memset(entry, 0, sizeof entry);
  char key[install::kEntryKeySize];
  install::FormEntryKey(n, key);
  // Two bytes more than an entry may have, so that a longer value shows as
  // longer even when the read cuts it before a double-byte character.
  char value[install::kEntrySize + 2];
  description_.ReadText(section, key, value, sizeof value);
  const size_t length = strlen(value);
  if (length >= install::kEntrySize) {
    char subject[sizeof SETUP_SECTION_STARTUP + 1 + install::kEntryKeySize] = {};
    lstrcpynA(subject, section, sizeof subject);
    lstrcatA(subject, " ");
    lstrcatA(subject, key);
    report_.Add(install::FAILED_ENTRY_TOO_LONG, subject);
    return false;
  }
  memcpy(entry, value, length);
  return true;
}

bool Run::ReadTarget() {
  // In the system's code page, as the file functions take it. Two bytes
  // more than a path may have, so that a text of 260 bytes reads whole and
  // is refused as too long by the rule itself.
  char text[kPathSize + 2];
  switch (winsvc::ReadSystemText(GetDlgItem(dialog_, IDC_INSTALL_PATH), text, sizeof text)) {
    case winsvc::SYSTEM_TEXT_WHOLE:
      break;
    case winsvc::SYSTEM_TEXT_CUT:
      report_.Add(install::FAILED_TARGET_TOO_LONG, "");
      return false;
    case winsvc::SYSTEM_TEXT_NOT_IN_CODE_PAGE:
      // A stand-in character would name some other folder.
      report_.Add(install::FAILED_TARGET_NOT_IN_CODE_PAGE, "");
      return false;
  }
  switch (install::NormaliseTargetPath(text, services_, target_)) {
    case install::TARGET_OK:
      return true;
    case install::TARGET_EMPTY:
      report_.Add(install::FAILED_TARGET_EMPTY, "");
      return false;
    case install::TARGET_TOO_LONG:
      report_.Add(install::FAILED_TARGET_TOO_LONG, "");
      return false;
  }
  return false;
}

void Run::WalkFolders() {
  bool separator[kPathSize];
  install::MarkFolderChain(target_, separator);
  for (int i = target_.start; i < target_.length; ++i) {
    Status(TEXT_STATUS_FOLDERS);
    if (separator[i]) {
      char prefix[kPathSize];
      install::FormFolderPrefix(target_, i, prefix);
      // Existing folders, a bare drive or a server name fail here, and are
      // no fault: only the target folder itself is checked afterwards.
      services_.CreateFolder(prefix);
    }
    Step();
  }
  if (!services_.IsFolder(target_.path)) report_.Add(install::FAILED_TARGET_NOT_CREATED, target_.path);
}

void Run::MoveEntry(int n) {
  char entry[install::kEntrySize];
  if (!ReadEntry(SETUP_SECTION_FILES, n, entry)) return;
  char destination[kPathSize];
  if (!install::IsEntryInsideTarget(entry)) {
    report_.Add(install::FAILED_ENTRY_UNSAFE, entry);
  } else if (!install::JoinPath(target_.path, entry, destination)) {
    report_.Add(install::FAILED_PATH_TOO_LONG, entry);
  } else if (services_.IsSameFile(entry, destination)) {
    // Installing into the folder setup runs from: a copy onto itself could
    // empty the file, and the deletion would then lose it.
    report_.Add(install::FAILED_FILE_SAME, entry);
  } else if (!services_.CopyFileReplacing(entry, destination)) {
    report_.Add(install::FAILED_FILE_NOT_MOVED, entry);
  } else if (!services_.IsSameFile(entry, destination)) {
    services_.RemoveFile(entry);
  }
}

void Run::MakeShortcut(const char* section, int csidl, int n) {
  char entry[install::kEntrySize];
  if (!ReadEntry(section, n, entry)) return;
  if (!install::IsEntryInsideTarget(entry)) {
    report_.Add(install::FAILED_ENTRY_UNSAFE, entry);
    return;
  }
  char folder[MAX_PATH];
  memset(folder, 0, sizeof folder);
  services_.GetSpecialFolderPath(csidl, folder);
  install::ShortcutPaths paths;
  switch (install::FormShortcut(target_.path, folder, entry, paths)) {
    case install::SHORTCUT_OK:
      if (!services_.CreateShellLink(paths.linkPath, "", paths.linkTarget))
        report_.Add(install::FAILED_LINK_NOT_WRITTEN, paths.linkPath);
      break;
    case install::SHORTCUT_NO_FOLDER:
      report_.Add(install::FAILED_NO_SPECIAL_FOLDER, entry);
      break;
    case install::SHORTCUT_TOO_LONG:
      report_.Add(install::FAILED_PATH_TOO_LONG, entry);
      break;
  }
}

bool Run::Perform() {
  Status(TEXT_STATUS_PREPARING);
  const int files = description_.ReadInt(SETUP_SECTION_FILES, SETUP_KEY_COUNT, 0);
  const int desktop = description_.ReadInt(SETUP_SECTION_DESKTOP, SETUP_KEY_COUNT, 0);
  const int startup = description_.ReadInt(SETUP_SECTION_STARTUP, SETUP_KEY_COUNT, 0);

  // Without a target nothing can be placed anywhere; the run stops before it
  // touches a file.
  if (ReadTarget()) {
    const int step = install::ProgressStep(target_.length, files, desktop, startup);
    SendMessageA(progress_, PBM_SETSTEP, step, 0);
    if (target_.start == 2) {
      Step();
      Step();
    }
    WalkFolders();

    for (int n = 1; n <= files; ++n) {
      Status(TEXT_STATUS_FILES);
      if (n > install::kMaxEntries) {
        report_.Add(install::FAILED_TOO_MANY_ENTRIES, SETUP_SECTION_FILES);
        break;
      }
      MoveEntry(n);
      Step();
    }

    const struct {
      int box;
      const char* status;
      const char* section;
      int csidl;
      int count;
    } kinds[] = {{IDC_DESKTOP_LINK, TEXT_STATUS_DESKTOP, SETUP_SECTION_DESKTOP, CSIDL_DESKTOP, desktop},
                 {IDC_STARTUP_LINK, TEXT_STATUS_STARTUP, SETUP_SECTION_STARTUP, CSIDL_STARTUP, startup}};
    for (const auto& kind : kinds) {
      if (!Checked(kind.box)) continue;
      Status(kind.status);
      for (int n = 1; n <= kind.count; ++n) {
        if (n > install::kMaxEntries) {
          report_.Add(install::FAILED_TOO_MANY_ENTRIES, kind.section);
          break;
        }
        MakeShortcut(kind.section, kind.csidl, n);
        Step();
      }
    }
  }
  SendMessageA(progress_, PBM_SETPOS, 100, 0);

  if (report_.empty())
    services_.ShowCompletion(dialog_);
  else
    services_.ShowFailures(dialog_, report_);
  return report_.empty();
}

}  // namespace

bool RunInstall(HWND dialog, InstallServices& services) {
  Run run(dialog, services);
  return run.Perform();
}
