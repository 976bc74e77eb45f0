// The settings dialog with its file where the test puts it, or with a
// failure to form its path.
#pragma once
#include <windows.h>

#include <string>

#include "scheduler/setting_dlg.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/modal_script.h"

class TestSettingDlg : public CSettingDlg {
 public:
  explicit TestSettingDlg(const std::wstring& path, SettingsPathResult result = SETTINGS_PATH_OK,
                          CWnd* parent = nullptr, const PolicySet& policy = PolicySet(), bool fileWritable = true)
      : CSettingDlg(parent, policy, fileWritable), path_(path), result_(result) {}
  // A path as the A functions spell it.
  explicit TestSettingDlg(const std::string& path, SettingsPathResult result = SETTINGS_PATH_OK, CWnd* parent = nullptr,
                          const PolicySet& policy = PolicySet(), bool fileWritable = true)
      : TestSettingDlg(WideFromSystem(path), result, parent, policy, fileWritable) {}
  INT_PTR Run(ModalScript& script) {
    return script.Run([this] { return DoModal(); });
  }

 protected:
  SettingsPathResult FormPath(wchar_t (&path)[kSettingsPathSize]) override {
    memset(path, 0, sizeof path);
    if (result_ == SETTINGS_PATH_OK) lstrcpynW(path, path_.c_str(), kSettingsPathSize);
    return result_;
  }

 private:
  std::wstring path_;
  SettingsPathResult result_;
};
