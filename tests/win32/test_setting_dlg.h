// The settings dialog with its file where the test puts it, or with a
// failure to form its path.
#pragma once
#include <windows.h>

#include <string>

#include "scheduler/setting_dlg.h"
#include "tests/win32/modal_script.h"

class TestSettingDlg : public CSettingDlg {
 public:
  explicit TestSettingDlg(const std::string& path, SettingsPathResult result = SETTINGS_PATH_OK, CWnd* parent = nullptr)
      : CSettingDlg(parent), path_(path), result_(result) {}
  INT_PTR Run(ModalScript& script) {
    return script.Run([this] { return DoModal(); });
  }

 protected:
  SettingsPathResult FormPath(char (&path)[kSettingsPathSize]) override {
    memset(path, 0, sizeof path);
    if (result_ == SETTINGS_PATH_OK) lstrcpynA(path, path_.c_str(), sizeof path);
    return result_;
  }

 private:
  std::string path_;
  SettingsPathResult result_;
};
