#include "scheduler/setting_dlg.h"

#include "common/text_format.h"
#include "common/utf16.h"
#include "scheduler/core/slot_logic.h"
#include "scheduler/core/texts.h"
#include "scheduler/error_caption.h"
#include "scheduler/resources/resource.h"
#include "scheduler/settings_file.h"
#include "winsvc/code_page.h"

namespace {

const short kHourMax = 23;
const short kMinuteMax = 59;

}  // namespace

BEGIN_MESSAGE_MAP(CSettingDlg, CDialog)
  ON_BN_CLICKED(IDC_CHECK_SLOT1, OnCheckSlot1)
  ON_BN_CLICKED(IDC_CHECK_SLOT2, OnCheckSlot2)
  ON_BN_CLICKED(IDC_CHECK_SLOT3, OnCheckSlot3)
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(CWnd* parent) : CDialog(IDD_SETTING, parent), m_settingsPath(), m_touchedFile(false) {}

void CSettingDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_EDIT_MIN3, m_editMin3);
  DDX_Control(dx, IDC_EDIT_MIN2, m_editMin2);
  DDX_Control(dx, IDC_EDIT_MIN1, m_editMin1);
  DDX_Control(dx, IDC_EDIT_HOUR3, m_editHour3);
  DDX_Control(dx, IDC_EDIT_HOUR2, m_editHour2);
  DDX_Control(dx, IDC_EDIT_HOUR1, m_editHour1);
  DDX_Control(dx, IDC_CHECK_SLOT3, m_checkSlot3);
  DDX_Control(dx, IDC_CHECK_SLOT2, m_checkSlot2);
  DDX_Control(dx, IDC_CHECK_SLOT1, m_checkSlot1);
  DDX_Control(dx, IDC_COMBO_MODE3, m_comboMode3);
  DDX_Control(dx, IDC_COMBO_MODE2, m_comboMode2);
  DDX_Control(dx, IDC_COMBO_MODE1, m_comboMode1);
  DDX_Control(dx, IDC_SPIN_MIN3, m_spinMin3);
  DDX_Control(dx, IDC_SPIN_MIN2, m_spinMin2);
  DDX_Control(dx, IDC_SPIN_MIN1, m_spinMin1);
  DDX_Control(dx, IDC_SPIN_HOUR3, m_spinHour3);
  DDX_Control(dx, IDC_SPIN_HOUR2, m_spinHour2);
  DDX_Control(dx, IDC_SPIN_HOUR1, m_spinHour1);
}

CSettingDlg::Slot CSettingDlg::SlotControls(int index) {
  switch (index) {
    case 0:
      return {m_checkSlot1, m_editHour1, m_editMin1, m_spinHour1, m_spinMin1, m_comboMode1};
    case 1:
      return {m_checkSlot2, m_editHour2, m_editMin2, m_spinHour2, m_spinMin2, m_comboMode2};
    default:
      return {m_checkSlot3, m_editHour3, m_editMin3, m_spinHour3, m_spinMin3, m_comboMode3};
  }
}

SettingsPathResult CSettingDlg::FormPath(wchar_t (&path)[kSettingsPathSize]) { return FormSettingsPath(path); }

BOOL CSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  const SettingsPathResult formed = FormPath(m_settingsPath);
  // Whatever a failed forming left in the buffer names no file: OnOK must
  // find it empty.
  if (formed != SETTINGS_PATH_OK) m_settingsPath[0] = L'\0';
  switch (formed) {
    case SETTINGS_PATH_NO_PROGRAM_PATH:
      return GiveUp(texts::kSettingDlgNoProgramPath);
    case SETTINGS_PATH_NO_FOLDER:
      return GiveUp(texts::kSettingDlgNoFolder);
    case SETTINGS_PATH_OK:
      break;
  }

  SettingsFile file(m_settingsPath);
  ScheduleSlot slots[kSlotCount];
  ReadSlots(file, slots);
  for (int k = 0; k < kSlotCount; ++k) {
    const SlotView view = ViewOfSlot(slots[k]);
    Slot slot = SlotControls(k);
    slot.check.SetCheck(view.check);
    slot.hour.SetWindowText(view.hourText);
    slot.minute.SetWindowText(view.minuteText);
    slot.mode.SetCurSel(view.selection);
  }
  for (int k = 0; k < kSlotCount; ++k) {
    Slot slot = SlotControls(k);
    slot.hourSpin.SetRange(0, kHourMax);
    slot.minuteSpin.SetRange(0, kMinuteMax);
  }
  for (int k = 0; k < kSlotCount; ++k)
    if (!DependentsEnabled(SlotControls(k).check.GetCheck())) EnableDependents(k, false);

  if (const HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
    ::SendMessageW(owner, WM_SETTINGDLG_OPENED, 0, reinterpret_cast<LPARAM>(m_hWnd));
  return TRUE;
}

BOOL CSettingDlg::GiveUp(const char* text) {
  MessageBox(text, FormatErrorCaption().text, MB_OK);
  PostMessage(WM_CLOSE);
  return FALSE;
}

void CSettingDlg::EnableDependents(int index, bool enable) {
  Slot slot = SlotControls(index);
  slot.hour.EnableWindow(enable);
  slot.minute.EnableWindow(enable);
  slot.hourSpin.EnableWindow(enable);
  slot.minuteSpin.EnableWindow(enable);
  slot.mode.EnableWindow(enable);
}

void CSettingDlg::OnCheckSlot1() { EnableDependents(0, DependentsEnabled(m_checkSlot1.GetCheck())); }
void CSettingDlg::OnCheckSlot2() { EnableDependents(1, DependentsEnabled(m_checkSlot2.GetCheck())); }
void CSettingDlg::OnCheckSlot3() { EnableDependents(2, DependentsEnabled(m_checkSlot3.GetCheck())); }

void CSettingDlg::OnOK() {
  // Opening gave up and its WM_CLOSE is on the way: there is no file to
  // write, and an empty path would send the writes elsewhere.
  if (m_settingsPath[0] == L'\0') return;

  char hours[kSlotCount][kFieldFetchSize];
  char minutes[kSlotCount][kFieldFetchSize];
  SlotTexts slotTexts[kSlotCount];
  // The fields give their texts in the system's code page.
  const CharRule rule = winsvc::SystemCharRule();
  for (int k = 0; k < kSlotCount; ++k) {
    Slot slot = SlotControls(k);
    slot.hour.GetWindowText(hours[k], kFieldFetchSize);
    slot.minute.GetWindowText(minutes[k], kFieldFetchSize);
    slotTexts[k] = TextsOfSlot({slot.check.GetCheck(), hours[k], minutes[k], slot.mode.GetCurSel()}, rule);
  }
  SettingsFile file(m_settingsPath);
  m_touchedFile = true;
  if (WriteSlotTexts(file, slotTexts) != nullptr) {
    // Ending with IDOK now would tell the frame the new schedule is saved
    // while the old one stays in force; the user may retry or cancel.
    ReportNotSaved();
    return;
  }
  CDialog::OnOK();
}

void CSettingDlg::ReportNotSaved() {
  // The path stays UTF-16 beside the bytes: the format's own text fits.
  char text[sizeof texts::kSettingsNotSavedFormat];
  Utf16Runs path;
  FormatText(text, sizeof text, texts::kSettingsNotSavedFormat, {WideArg(AsUtf16(m_settingsPath))}, &path);
  MessageBox(text, path, FormatErrorCaption().text, MB_OK | MB_ICONERROR);
}
