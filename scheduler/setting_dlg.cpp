#include "scheduler/setting_dlg.h"

#include "common/text_format.h"
#include "common/utf16.h"
#include "scheduler/core/slot_logic.h"
#include "scheduler/core/texts.h"
#include "scheduler/error_caption.h"
#include "scheduler/resources/resource.h"
#include "scheduler/settings_file.h"
#include "winsvc/code_page.h"
#include "winsvc/tray.h"

namespace {

const short kHourMax = 23;
const short kMinuteMax = 59;
// Posted by the dialog to itself once the dialog manager has taken a new
// scale.
const UINT kPlaceNoticeMessage = WM_APP + 1;

}  // namespace

BEGIN_MESSAGE_MAP(CSettingDlg, CDialog)
  ON_BN_CLICKED(IDC_CHECK_SLOT1, OnCheckSlot1)
  ON_BN_CLICKED(IDC_CHECK_SLOT2, OnCheckSlot2)
  ON_BN_CLICKED(IDC_CHECK_SLOT3, OnCheckSlot3)
  ON_MESSAGE(winsvc::kDpiChangedMessage, OnDpiChanged)
  ON_MESSAGE(kPlaceNoticeMessage, OnPlaceNotice)
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(CWnd* parent, const PolicySet& policy, bool fileWritable)
    : CDialog(IDD_SETTING, parent),
      m_settingsPath(),
      m_touchedFile(false),
      m_policy(policy),
      m_fileWritable(fileWritable) {}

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
  ScheduleSlot fileSlots[kSlotCount], slots[kSlotCount];
  ReadSlots(file, fileSlots);
  ApplyPolicy(m_policy, fileSlots, slots);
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
  for (int k = 0; k < kSlotCount; ++k) ShowLocks(k);
  if (SlotsNotice(m_policy, m_fileWritable) != nullptr) ShowManagedNotice();

  if (const HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
    ::SendMessageW(owner, WM_SETTINGDLG_OPENED, 0, reinterpret_cast<LPARAM>(m_hWnd));
  return TRUE;
}

BOOL CSettingDlg::GiveUp(const char* text) {
  MessageBox(text, FormatErrorCaption().text, MB_OK);
  PostMessage(WM_CLOSE);
  return FALSE;
}

void CSettingDlg::ShowLocks(int index) {
  Slot slot = SlotControls(index);
  const SlotLocks locks = EditableControls(m_policy, m_fileWritable, slot.check.GetCheck());
  // A box the template left enabled is told only when a policy holds it.
  if (!locks.check) slot.check.EnableWindow(FALSE);
  slot.hour.EnableWindow(locks.dependents);
  slot.minute.EnableWindow(locks.dependents);
  slot.hourSpin.EnableWindow(locks.dependents);
  slot.minuteSpin.EnableWindow(locks.dependents);
  slot.mode.EnableWindow(locks.dependents);
}

void CSettingDlg::ShowManagedNotice() {
  RECT grow = {0, 0, 0, 12};
  ::MapDialogRect(m_hWnd, &grow);
  RECT frame;
  ::GetWindowRect(m_hWnd, &frame);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CWnd notice;
  notice.m_hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MANAGED_NOTICE)),
                                    AfxGetInstanceHandle(), nullptr);
  PlaceManagedNotice();
  notice.SetWindowText(SlotsNotice(m_policy, m_fileWritable));
  // The dialog owns the label; the wrapper only named it.
  notice.m_hWnd = nullptr;
}

void CSettingDlg::PlaceManagedNotice() {
  // Dialog units: under the third slot's box, which ends at 120 of the 125.
  RECT line = {5, 123, 235, 133};
  ::MapDialogRect(m_hWnd, &line);
  const HWND notice = ::GetDlgItem(m_hWnd, IDC_MANAGED_NOTICE);
  ::SetWindowPos(notice, nullptr, line.left, line.top, line.right - line.left, line.bottom - line.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(notice, WM_SETFONT, SendMessage(WM_GETFONT), TRUE);
}

LRESULT CSettingDlg::OnDpiChanged(WPARAM, LPARAM) {
  // Under per-monitor v2 the dialog manager scales the dialog, its font and
  // the controls of its template when the dialog moves to a monitor of
  // another scale (learn.microsoft.com, "High DPI Desktop Application
  // Development on Windows", per-monitor v2's dialog scaling), but not a
  // control made at run time: the notice follows once it has.
  if (::GetDlgItem(m_hWnd, IDC_MANAGED_NOTICE) != nullptr) PostMessage(kPlaceNoticeMessage);
  return Default();
}

LRESULT CSettingDlg::OnPlaceNotice(WPARAM, LPARAM) {
  PlaceManagedNotice();
  return 0;
}

void CSettingDlg::OnCheckSlot1() { ShowLocks(0); }
void CSettingDlg::OnCheckSlot2() { ShowLocks(1); }
void CSettingDlg::OnCheckSlot3() { ShowLocks(2); }

void CSettingDlg::OnOK() {
  // Opening gave up and its WM_CLOSE is on the way: there is no file to
  // write, and an empty path would send the writes elsewhere.
  if (m_settingsPath[0] == L'\0') return;
  // The slots shown are the policy's, the file keeping the user's own, or
  // the file is the administrator's: nothing to write.
  if (SlotsLocked(m_policy, m_fileWritable)) {
    CDialog::OnOK();
    return;
  }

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
