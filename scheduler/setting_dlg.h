// The schedule settings dialog: the three slots of the settings file, read
// when it opens and written when it is closed with "閉じる".
#pragma once
#include "framework/framework.h"
#include "scheduler/core/policy.h"
#include "scheduler/core/settings.h"

// Sent to the owner from the dialog's initialisation; lParam is the
// dialog's own window, so that the owner can bring it to the front.
const UINT WM_SETTINGDLG_OPENED = WM_USER + 102;

class CSettingDlg : public CDialog {
 public:
  // DoModal gives IDOK only when all twelve slot keys were written, or the
  // slots are locked (a policy sets the schedule, or the file cannot be
  // written: fileWritable, asked by the owner as the dialog opens): they are
  // then shown as in force, cannot be changed, and nothing is written.
  explicit CSettingDlg(CWnd* parent = nullptr, const PolicySet& policy = PolicySet(), bool fileWritable = true);
  ~CSettingDlg() override {}

  // True once a save was tried. A save that failed part way leaves its first
  // keys written, so the file may differ from what the dialog opened with
  // whatever DoModal gave; false means the dialog wrote nothing.
  bool TouchedFile() const { return m_touchedFile; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The settings file beside the running executable; formed afresh at each
  // opening. Tests point it elsewhere.
  virtual SettingsPathResult FormPath(wchar_t (&path)[kSettingsPathSize]);

  void OnCheckSlot1();
  void OnCheckSlot2();
  void OnCheckSlot3();
  // A new scale: the managed notice, made at run time, follows the dialog.
  LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnPlaceNotice(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct Slot {
    CButton& check;
    CEdit& hour;
    CEdit& minute;
    CSpinButtonCtrl& hourSpin;
    CSpinButtonCtrl& minuteSpin;
    CComboBox& mode;
  };
  Slot SlotControls(int index);
  // Enables the slot's controls the user may change and no others.
  void ShowLocks(int index);
  // The line under the slots that says who sets them; the dialog grows to
  // hold it.
  void ShowManagedNotice();
  // Its place in dialog units and the dialog's font, at the scale in force.
  void PlaceManagedNotice();
  // Shows the error box owned by the dialog, posts itself WM_CLOSE.
  BOOL GiveUp(const char* text);
  void ReportNotSaved();

  wchar_t m_settingsPath[kSettingsPathSize];  // empty unless formed
  bool m_touchedFile;
  PolicySet m_policy;
  bool m_fileWritable;
  CEdit m_editMin3, m_editMin2, m_editMin1;
  CEdit m_editHour3, m_editHour2, m_editHour1;
  CButton m_checkSlot3, m_checkSlot2, m_checkSlot1;
  CComboBox m_comboMode3, m_comboMode2, m_comboMode1;
  CSpinButtonCtrl m_spinMin3, m_spinMin2, m_spinMin1;
  CSpinButtonCtrl m_spinHour3, m_spinHour2, m_spinHour1;
};
