// A test-only program that shows one of the tray program's dialogs, for the
// screenshots: "dialog_host setting" or "dialog_host about". It reads the
// settings file beside itself, as the tray program does. Once the dialog is
// on screen it writes its window rectangle to shown.txt beside itself, and
// it closes the dialog when close.txt appears there.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "scheduler/about_dlg.h"
#include "scheduler/setting_dlg.h"
#include "winsvc/process.h"

namespace {

// Wide, as the tray program holds its own folder: any folder name works.
wchar_t g_folder[MAX_PATH];

void Beside(wchar_t (&path)[MAX_PATH], const wchar_t* name) {
  lstrcpynW(path, g_folder, MAX_PATH);
  lstrcatW(path, name);
}

// Reports the dialog once it shows, then waits for the word to close.
template <class Dialog>
class Shown : public Dialog {
 protected:
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    ::SetTimer(this->m_hWnd, 1, 200, nullptr);
    return result;
  }
  void OnTimer(UINT_PTR) {
    wchar_t path[MAX_PATH];
    if (!reported_) {
      RECT rect;
      ::GetWindowRect(this->m_hWnd, &rect);
      Beside(path, L"shown.txt");
      if (FILE* file = _wfopen(path, L"w")) {
        fprintf(file, "%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
        fclose(file);
      }
      reported_ = true;
    }
    Beside(path, L"close.txt");
    if (::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) this->EndDialog(IDCANCEL);
  }
  DECLARE_MESSAGE_MAP()

 private:
  bool reported_ = false;
};

template <class Dialog>
const framework::MessageMap* Shown<Dialog>::GetMessageMap() const {
  return GetThisMessageMap();
}
template <class Dialog>
const framework::MessageMap* Shown<Dialog>::GetThisMessageMap() {
  using ThisClass = Shown<Dialog>;
  static const framework::MessageMapEntry entries[] = {ON_WM_TIMER(){0, 0, 0, nullptr}};
  static const framework::MessageMap map = {&Dialog::GetThisMessageMap, entries};
  return &map;
}

class HostApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The program's own rule for its folder.
    winsvc::GetExecutablePath(g_folder, MAX_PATH);
    winsvc::RemoveLastComponent(g_folder);
    lstrcatW(g_folder, L"\\");
    if (strstr(GetCommandLineA(), "about") != nullptr) {
      Shown<CAboutDlg> dialog;
      dialog.DoModal();
    } else {
      Shown<CSettingDlg> dialog;
      dialog.DoModal();
    }
    return FALSE;
  }
};

HostApp g_app;

}  // namespace
