#include "installer/install_dialog.h"

#include <commctrl.h>

#include "common/text_format.h"
#include "installer/resources/resource.h"
#include "installer/rules.h"
#include "winsvc/code_page.h"
#include "winsvc/profile.h"
#include "winsvc/shell.h"
#include "winsvc/text.h"

namespace {

InstallServices& ServicesOf(HWND dialog) {
  InstallServices* services = reinterpret_cast<InstallServices*>(GetWindowLongPtrA(dialog, DWLP_USER));
  return services ? *services : InstallServices::Real();
}

void InitCheckBox(HWND dialog, int id, int count) {
  HWND box = GetDlgItem(dialog, id);
  if (install::CheckBoxStartsChecked(count))
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  else
    EnableWindow(box, FALSE);
}

// setup.ini's proposed folder is a code page 932 text, and the field holds
// paths in the system's code page. One that code page cannot hold is
// refused, naming it, and the field starts empty: a guessed character would
// name another folder.
void ProposeFolder(HWND dialog, const winsvc::ProfileFile& description) {
  // Read with room to spare: a proposed folder longer than a path may be
  // reaches the field whole enough for the run to refuse it, rather than cut
  // into another folder's name.
  char folderText[install::kPathSize + 2];
  description.ReadText(SETUP_SECTION_APP, SETUP_KEY_DEFAULT_PATH, folderText, sizeof folderText);
  // No code page takes more than three bytes for a character of code page 932.
  char field[3 * sizeof folderText];
  if (winsvc::ConvertText(folderText, winsvc::kTextCodePage, winsvc::SystemCodePage(), field, sizeof field) ==
      winsvc::TEXT_CONVERTED) {
    SetWindowTextA(GetDlgItem(dialog, IDC_INSTALL_PATH), field);
    return;
  }
  char text[sizeof TEXT_DEFAULT_PATH_NO_FORM + sizeof folderText];
  FormatText(text, sizeof text, TEXT_DEFAULT_PATH_NO_FORM, {Arg(folderText)});
  ServicesOf(dialog).ShowRefusal(dialog, text);
}

}  // namespace

INT_PTR CALLBACK InstallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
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
  const winsvc::ProfileFile description(SETUP_DESCRIPTION_PATH);
  char text[install::kPathSize];
  description.ReadText(SETUP_SECTION_APP, SETUP_KEY_NAME, text, sizeof text);
  char caption[install::kPathSize];
  install::FormCaption(CharRule::CodePage932(), text, caption);
  SetWindowTextA(dialog, caption);

  ProposeFolder(dialog, description);

  const int desktop = description.ReadInt(SETUP_SECTION_DESKTOP, SETUP_KEY_COUNT, 0);
  const int startup = description.ReadInt(SETUP_SECTION_STARTUP, SETUP_KEY_COUNT, 0);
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
  char path[MAX_PATH];
  switch (winsvc::PickFolder(dialog, TEXT_PICKER_TITLE, BrowseCallback, 0, path)) {
    case winsvc::FOLDER_PICKED:
      SetWindowTextA(GetDlgItem(dialog, IDC_INSTALL_PATH), path);
      break;
    case winsvc::FOLDER_PICK_NO_FORM:
      ServicesOf(dialog).ShowRefusal(dialog, TEXT_PICKED_NO_FORM);
      break;
    case winsvc::FOLDER_PICK_TOO_LONG:
      ServicesOf(dialog).ShowRefusal(dialog, TEXT_PICKED_TOO_LONG);
      break;
    case winsvc::FOLDER_PICK_CANCELLED:
    case winsvc::FOLDER_PICK_UNAVAILABLE:
      break;
  }
}

int CALLBACK BrowseCallback(HWND picker, UINT message, LPARAM, LPARAM) {
  if (message == BFFM_INITIALIZED) CenterOnDesktop(picker);
  return 0;
}

void RunInstall(HWND dialog) { RunInstall(dialog, InstallServices::Real()); }

int RunSetup(HINSTANCE instance, InstallServices* services) {
  // The template's progress bar needs its class registered before the dialog
  // is made.
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);
  const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INSTALL), NULL, InstallDlgProc,
                                         reinterpret_cast<LPARAM>(services));
  return result == kDialogDone ? 0 : 1;
}
