#include "installer/install_dialog.h"

#include <commctrl.h>

#include "common/scoped_buffer.h"
#include "common/utf16.h"
#include "installer/core/description.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/install_run.h"
#include "installer/resources/resource.h"
#include "winsvc/process.h"
#include "winsvc/shell.h"
#include "winsvc/window_text.h"

namespace {

InstallServices& ServicesOf(HWND dialog) {
  InstallServices* services = reinterpret_cast<InstallServices*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return services ? *services : InstallServices::Real();
}

void InitCheckBox(HWND dialog, int id, int count) {
  HWND box = GetDlgItem(dialog, id);
  if (install::CheckBoxStartsChecked(count))
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  else
    EnableWindow(box, FALSE);
}

// Read whole and cut by the caption's rule, so that a long name still shows
// as much of itself as fits: a code page 932 file's by its bytes, a Unicode
// one's by its units, with every character it holds.
void ShowCaption(HWND dialog, const DescriptionFile& description) {
  if (description.IsUnicode()) {
    ScopedBuffer<char16_t, install::kPathSize> name;
    description.ReadWholeWide(install::kSectionApp, install::kKeyName, name);
    char16_t caption[install::kPathSize];
    install::FormCaption(name.Get(), caption);
    winsvc::ShowWideText(dialog, AsWide(caption));
    return;
  }
  ScopedBuffer<char, install::kPathSize> name;
  description.ReadWhole(install::kSectionApp, install::kKeyName, name);
  char caption[install::kPathSize];
  install::FormCaption(CharRule::CodePage932(), name.Get(), caption);
  winsvc::ShowText(dialog, caption);
}

}  // namespace

INT_PTR CALLBACK InstallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      CenterOnDesktop(dialog);
      InitInstallDialog(dialog);
      // The dialog manager is not to set the focus.
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, RunInstall(dialog, ServicesOf(dialog)) ? kDialogDone : kDialogIncomplete);
          break;
        case IDCANCEL:
          EndDialog(dialog, kDialogDone);
          break;
        case IDC_BROWSE:
          BrowseInstallFolder(dialog);
          break;
      }
      return 0;
  }
  return 0;
}

void InitInstallDialog(HWND dialog) {
  // Without a description the dialog opens empty, the missing file read as
  // one with nothing in it; the install button says why.
  Package package;
  FindPackage(ServicesOf(dialog), package);
  const DescriptionFile description(package.description);
  ShowCaption(dialog, description);

  ProposedFolder proposed;
  ReadProposedFolder(package, description, ServicesOf(dialog), proposed);
  winsvc::ShowWideText(GetDlgItem(dialog, IDC_INSTALL_PATH), AsWide(proposed.folder));
  if (proposed.refusal[0]) ServicesOf(dialog).ShowRefusal(dialog, proposed.refusal);

  const int desktop = description.ReadInt(install::kSectionDesktop, install::kKeyCount, 0);
  const int startup = description.ReadInt(install::kSectionStartup, install::kKeyCount, 0);
  InitCheckBox(dialog, IDC_DESKTOP_LINK, desktop);
  InitCheckBox(dialog, IDC_STARTUP_LINK, startup);
}

int CenterOnDesktop(HWND window) {
  RECT desktop;
  RECT own;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(window, &own);
  const install::ScreenRect desktopRect = {desktop.left, desktop.top, desktop.right, desktop.bottom};
  const install::ScreenRect windowRect = {own.left, own.top, own.right, own.bottom};
  const install::ScreenPoint origin = install::CenteredOrigin(desktopRect, windowRect);
  SetWindowPos(window, HWND_TOP, origin.x, origin.y, own.right - own.left, own.bottom - own.top, SWP_SHOWWINDOW);
  return 0;
}

void BrowseInstallFolder(HWND dialog) {
  wchar_t path[MAX_PATH];
  if (winsvc::PickFolder(dialog, texts::kPickerTitle, BrowseCallback, 0, path) == winsvc::FOLDER_PICKED)
    winsvc::ShowWideText(GetDlgItem(dialog, IDC_INSTALL_PATH), path);
}

int CALLBACK BrowseCallback(HWND picker, UINT message, LPARAM, LPARAM) {
  if (message == BFFM_INITIALIZED) CenterOnDesktop(picker);
  return 0;
}

void RunInstall(HWND dialog) { RunInstall(dialog, InstallServices::Real()); }

int RunSetup(HINSTANCE instance, InstallServices* services) {
  // The template's progress bar needs its class registered before the dialog
  // is made.
  winsvc::LoadCommonControls(ICC_PROGRESS_CLASS);
  // A Unicode dialog: the template's texts show as stored on any system.
  const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_INSTALL), NULL, InstallDlgProc,
                                         reinterpret_cast<LPARAM>(services));
  return result == kDialogDone ? 0 : 1;
}
