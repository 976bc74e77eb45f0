#include "scheduler/setting_dlg.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "scheduler/core/texts.h"
#include "scheduler/resources/resource.h"
#include "tests/win32/modal_script.h"
#include "tests/win32/notice_window.h"
#include "tests/win32/temp_folder.h"
#include "tests/win32/test_setting_dlg.h"
#include "winsvc/tray.h"

namespace {

struct SlotIds {
  int check, hour, hourSpin, minute, minuteSpin, mode;
};
const SlotIds kSlots[kSlotCount] = {
    {IDC_CHECK_SLOT1, IDC_EDIT_HOUR1, IDC_SPIN_HOUR1, IDC_EDIT_MIN1, IDC_SPIN_MIN1, IDC_COMBO_MODE1},
    {IDC_CHECK_SLOT2, IDC_EDIT_HOUR2, IDC_SPIN_HOUR2, IDC_EDIT_MIN2, IDC_SPIN_MIN2, IDC_COMBO_MODE2},
    {IDC_CHECK_SLOT3, IDC_EDIT_HOUR3, IDC_SPIN_HOUR3, IDC_EDIT_MIN3, IDC_SPIN_MIN3, IDC_COMBO_MODE3},
};

// What one slot's controls show.
struct Shown {
  int check;
  std::string hour;
  std::string minute;
  int selection;
  int enabledDependents;  // of five
};

Shown ReadSlot(HWND dialog, int k) {
  const SlotIds& ids = kSlots[k];
  Shown shown;
  shown.check = static_cast<int>(SendDlgItemMessageA(dialog, ids.check, BM_GETCHECK, 0, 0));
  shown.hour = ItemText(dialog, ids.hour);
  shown.minute = ItemText(dialog, ids.minute);
  shown.selection = static_cast<int>(SendDlgItemMessageA(dialog, ids.mode, CB_GETCURSEL, 0, 0));
  shown.enabledDependents = 0;
  for (int id : {ids.hour, ids.minute, ids.hourSpin, ids.minuteSpin, ids.mode})
    shown.enabledDependents += IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0;
  return shown;
}

void ExpectSlot(HWND dialog, int k, const Shown& expected) {
  const Shown shown = ReadSlot(dialog, k);
  SCOPED_TRACE(testing::Message() << "slot " << k + 1);
  EXPECT_EQ(shown.check, expected.check);
  EXPECT_EQ(shown.hour, expected.hour);
  EXPECT_EQ(shown.minute, expected.minute);
  EXPECT_EQ(shown.selection, expected.selection);
  EXPECT_EQ(shown.enabledDependents, expected.enabledDependents);
}

// The keys and values of section [Morvalen], in file order.
std::vector<std::pair<std::string, std::string>> SectionLines(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> lines;
  bool inSection = false;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      inSection = line == "[Morvalen]";
      continue;
    }
    const size_t equals = line.find('=');
    if (inSection && equals != std::string::npos) lines.push_back({line.substr(0, equals), line.substr(equals + 1)});
  }
  return lines;
}

const char* const kKeyOrder[] = {"ExecCheck", "Hour",  "Min",        "Mode",  "ExecCheck2", "Hour2",
                                 "Min2",      "Mode2", "ExecCheck3", "Hour3", "Min3",       "Mode3"};

// The twelve slot values in the file. A file that did not exist before
// also shows the order of the writes, since each new key is appended.
void ExpectWritten(const std::string& bytes, const std::vector<std::string>& values, bool inWriteOrder = false) {
  const auto lines = SectionLines(bytes);
  for (size_t i = 0; i < 12; ++i) {
    const std::string* found = nullptr;
    for (const auto& line : lines)
      if (line.first == kKeyOrder[i]) found = &line.second;
    ASSERT_NE(found, nullptr) << kKeyOrder[i] << " missing in\n" << bytes;
    EXPECT_EQ(*found, values[i]) << kKeyOrder[i];
  }
  if (!inWriteOrder) return;
  ASSERT_EQ(lines.size(), 12u) << bytes;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].first, kKeyOrder[i]) << "line " << i + 1;
}

class SettingDialogTest : public testing::Test {
 protected:
  void Prepare(const std::string& lines) { folder.Write("Morvalen.ini", "[Morvalen]\r\n" + lines); }

  TempFolder folder;
  std::string ini = folder.File("Morvalen.ini");
};

TEST_F(SettingDialogTest, WithoutAFileShowsDefaultsAndClosingWritesZeros) {
  TestSettingDlg dialog(ini);
  const auto look = [](HWND hwnd) {
    for (int k = 0; k < kSlotCount; ++k) {
      ExpectSlot(hwnd, k, {0, "0", "0", 0, 0});
      // The lists come from the dialog's initialisation data, in code order.
      const HWND list = GetDlgItem(hwnd, kSlots[k].mode);
      EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
      const char* names[] = {texts::kActionRestart, texts::kActionShutdown, texts::kActionPowerOff};
      for (int i = 0; i < 3; ++i) EXPECT_EQ(ListText(list, i), names[i]) << "entry " << i;
    }
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_CHECK_SLOT1));
  };
  EXPECT_EQ(LookAndClose(dialog, look, kClickOk), IDOK);
  EXPECT_TRUE(dialog.TouchedFile());
  ExpectWritten(folder.Read("Morvalen.ini"), {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, true);
}

TEST_F(SettingDialogTest, ShowsAPreparedFileAsRead) {
  Prepare(
      "ExecCheck=1\r\nHour=23\r\nMin=30\r\nMode=2\r\n"
      "ExecCheck2=0\r\nHour2=1234\r\nMin2=-5\r\nMode2=5\r\n"
      "ExecCheck3=1\r\nHour3=ab\r\nMin3=08\r\nMode3=-1\r\n");
  TestSettingDlg dialog(ini);
  const auto look = [](HWND hwnd) {
    ExpectSlot(hwnd, 0, {1, "23", "30", 2, 5});
    ExpectSlot(hwnd, 1, {0, "1234", "-5", -1, 0});  // a disabled slot still shows its values
    ExpectSlot(hwnd, 2, {1, "0", "8", -1, 5});
  };
  EXPECT_EQ(LookAndClose(dialog, look, kClickCancel), IDCANCEL);
}

TEST_F(SettingDialogTest, TickingEnablesAndUntickingDisablesTheFiveDependents) {
  Prepare("ExecCheck2=1\r\nHour2=7\r\nMode2=1\r\n");
  TestSettingDlg dialog(ini);
  const auto tick = [](HWND hwnd) {
    for (int k = 0; k < kSlotCount; ++k) {
      const int before = ReadSlot(hwnd, k).check;
      SendDlgItemMessageA(hwnd, kSlots[k].check, BM_CLICK, 0, 0);
      Shown shown = ReadSlot(hwnd, k);
      EXPECT_EQ(shown.check, 1 - before) << "slot " << k + 1;
      EXPECT_EQ(shown.enabledDependents, before ? 0 : 5) << "slot " << k + 1;
      SendDlgItemMessageA(hwnd, kSlots[k].check, BM_CLICK, 0, 0);
      shown = ReadSlot(hwnd, k);
      EXPECT_EQ(shown.enabledDependents, before ? 5 : 0) << "slot " << k + 1;
    }
    // Unticking keeps the values.
    SendDlgItemMessageA(hwnd, IDC_CHECK_SLOT2, BM_CLICK, 0, 0);
    ExpectSlot(hwnd, 1, {0, "7", "0", 1, 0});
  };
  EXPECT_EQ(LookAndClose(dialog, tick, kClickOk), IDOK);
  // The keys of the unticked slot are written from its disabled controls.
  ExpectWritten(folder.Read("Morvalen.ini"), {"0", "0", "0", "0", "0", "7", "0", "1", "0", "0", "0", "0"});
}

TEST_F(SettingDialogTest, SpinsStepWithinTheirRangesWithoutWrapping) {
  Prepare("ExecCheck=1\r\nExecCheck2=1\r\nExecCheck3=1\r\n");
  TestSettingDlg dialog(ini);
  const auto spinEachField = [](HWND hwnd) {
    for (int k = 0; k < kSlotCount; ++k) {
      const struct {
        int field, spin, upper;
      } spins[] = {{kSlots[k].hour, kSlots[k].hourSpin, 23}, {kSlots[k].minute, kSlots[k].minuteSpin, 59}};
      for (const auto& s : spins) {
        SCOPED_TRACE(testing::Message() << "slot " << k + 1 << " field " << s.field);
        const HWND spin = GetDlgItem(hwnd, s.spin);
        const HWND field = GetDlgItem(hwnd, s.field);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), field);
        const LRESULT range = SendMessageA(spin, UDM_GETRANGE, 0, 0);
        EXPECT_EQ(LOWORD(range), s.upper);
        EXPECT_EQ(HIWORD(range), 0);
        const struct {
          std::string start;
          WPARAM key;
          std::string after;
        } steps[] = {{std::to_string(s.upper - 1), VK_UP, std::to_string(s.upper)},
                     {std::to_string(s.upper), VK_UP, std::to_string(s.upper)},
                     {"1", VK_DOWN, "0"},
                     {"0", VK_DOWN, "0"}};
        for (const auto& step : steps) {
          SetWindowTextA(field, step.start.c_str());
          SendMessageA(field, WM_KEYDOWN, step.key, 0);
          SendMessageA(field, WM_KEYUP, step.key, 0);
          EXPECT_EQ(WindowText(field), step.after) << "from " << step.start;
        }
      }
    }
  };
  EXPECT_EQ(LookAndClose(dialog, spinEachField, kClickCancel), IDCANCEL);
}

TEST_F(SettingDialogTest, EnterInAFieldClosesAndWritesTheFieldsAsTheyStand) {
  Prepare("ExecCheck=1\r\nHour=5\r\nMode=3\r\nExecCheck3=1\r\nMode3=2\r\n");
  for (int field : {IDC_EDIT_HOUR1, IDC_EDIT_MIN3}) {
    SCOPED_TRACE(field);
    TestSettingDlg dialog(ini);
    const auto type = [&](HWND hwnd) {
      SetDlgItemTextA(hwnd, IDC_EDIT_HOUR1, "1234");  // four digits: the first three are written
      SetDlgItemTextA(hwnd, IDC_EDIT_MIN1, "");       // emptied
      SetDlgItemTextA(hwnd, IDC_EDIT_MIN3, "ab");
      SendDlgItemMessageA(hwnd, IDC_COMBO_MODE3, CB_SETCURSEL, 0, 0);
      SetFocus(GetDlgItem(hwnd, field));
    };
    EXPECT_EQ(LookAndClose(dialog, type, {field, WM_KEYDOWN, VK_RETURN}), IDOK);
    // Mode was 3, which shows no entry and is written back as -1.
    ExpectWritten(folder.Read("Morvalen.ini"), {"1", "123", "", "-1", "0", "0", "0", "0", "1", "0", "ab", "0"});
  }
}

TEST_F(SettingDialogTest, CancelEscAndTheCloseBoxWriteNothing) {
  const std::string prepared = "[Morvalen]\r\nExecCheck=0\r\nHour=9\r\nTimerFlag=8\r\n";
  const struct {
    const char* way;
    DialogInput input;
  } ways[] = {{"cancel button", kClickCancel},
              {"Esc in a field", {IDC_EDIT_HOUR1, WM_KEYDOWN, VK_ESCAPE}},
              {"close box", {0, WM_SYSCOMMAND, SC_CLOSE}}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    folder.Write("Morvalen.ini", prepared);
    TestSettingDlg dialog(ini);
    const auto change = [](HWND hwnd) {
      SendDlgItemMessageA(hwnd, IDC_CHECK_SLOT1, BM_CLICK, 0, 0);
      SetDlgItemTextA(hwnd, IDC_EDIT_HOUR1, "17");
      SetFocus(GetDlgItem(hwnd, IDC_EDIT_HOUR1));
    };
    EXPECT_EQ(LookAndClose(dialog, change, way.input), IDCANCEL);
    EXPECT_EQ(folder.Read("Morvalen.ini"), prepared);
    EXPECT_FALSE(dialog.TouchedFile());

    // The next opening shows the file again, not the discarded changes.
    TestSettingDlg again(ini);
    const auto look = [](HWND hwnd) { ExpectSlot(hwnd, 0, {0, "9", "0", 0, 0}); };
    EXPECT_EQ(LookAndClose(again, look, kClickCancel), IDCANCEL);
  }
}

// The file cannot be written while a folder has its name.
TEST_F(SettingDialogTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retried after the fault was mended" : "cancelled after the error");
    DeleteFileA(ini.c_str());
    ASSERT_TRUE(CreateDirectoryA(ini.c_str(), nullptr));
    TestSettingDlg dialog(ini);
    HWND hwnd = nullptr;
    ThreadDialog box = {};
    ModalScript script;
    script
        .Then([&] {
          hwnd = dialog.m_hWnd;
          SendDlgItemMessageA(hwnd, IDC_CHECK_SLOT1, BM_CLICK, 0, 0);
          SetDlgItemTextA(hwnd, IDC_EDIT_HOUR1, "6");
          return true;
        })
        .Then(Post(&hwnd, kClickOk))
        .Then(AnswerBox(IDOK, &box, &hwnd))
        .Then([&] {
          if (!OtherDialogs(hwnd).empty()) return false;
          EXPECT_TRUE(IsWindow(hwnd) && IsWindowVisible(hwnd)) << "the dialog is still open";
          ExpectSlot(hwnd, 0, {1, "6", "0", 0, 5});  // with the user's changes
          if (retry) {
            RemoveDirectoryA(ini.c_str());
            PostMessageA(GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
          } else {
            PostMessageA(GetDlgItem(hwnd, IDCANCEL), BM_CLICK, 0, 0);
          }
          return true;
        });
    const INT_PTR result = dialog.Run(script);
    EXPECT_EQ(box.owner, hwnd) << "the box is owned by the dialog";
    EXPECT_TRUE(dialog.TouchedFile()) << "a failed save may have written its first keys";
    EXPECT_EQ(box.caption, "Morvalen - Error");
    EXPECT_NE(box.text.find("設定を保存できませんでした"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(ini), std::string::npos) << "the box names the file: " << box.text;
    if (retry) {
      EXPECT_EQ(result, IDOK);
      ExpectWritten(folder.Read("Morvalen.ini"), {"1", "6", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, true);
    } else {
      EXPECT_EQ(result, IDCANCEL);
      RemoveDirectoryA(ini.c_str());
    }
  }
}

TEST_F(SettingDialogTest, APathThatCannotBeFormedIsReportedAndNothingIsTouched) {
  const struct {
    SettingsPathResult result;
    const char* text;
  } cases[] = {{SETTINGS_PATH_NO_PROGRAM_PATH, texts::kSettingDlgNoProgramPath},
               {SETTINGS_PATH_NO_FOLDER, texts::kSettingDlgNoFolder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TestSettingDlg dialog(ini, c.result);
    ThreadDialog box = {};
    HWND shown = nullptr;
    ModalScript script;
    script
        .Then([&] {
          shown = dialog.m_hWnd;
          return true;
        })
        .Then(AnswerBox(IDOK, &box, &shown));
    EXPECT_EQ(dialog.Run(script), IDCANCEL);
    EXPECT_EQ(box.owner, shown);
    EXPECT_EQ(box.caption, "Morvalen - Error");
    EXPECT_EQ(box.text, c.text);
    EXPECT_FALSE(folder.Exists("Morvalen.ini"));
    EXPECT_FALSE(dialog.TouchedFile());
  }
}

class TestApp : public CWinApp {};

TEST_F(SettingDialogTest, TellsItsOwnerItOpened) {
  NoticeWindow owner(WM_SETTINGDLG_OPENED);
  ASSERT_NE(owner.m_hWnd, nullptr);
  {
    TestSettingDlg dialog(ini, SETTINGS_PATH_OK, &owner);
    HWND hwnd = nullptr;
    LookAndClose(
        dialog,
        [&](HWND shown) {
          hwnd = shown;
          EXPECT_EQ(owner.notices.size(), 1u) << "the notice is sent while the dialog initialises";
        },
        kClickCancel);
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0].wParam, 0u);
    EXPECT_EQ(owner.notices[0].dialog, hwnd);
  }
  // Without a parent the dialog belongs to the main window, which hears of it.
  TestApp app;
  app.m_pMainWnd = &owner;
  TestSettingDlg dialog(ini);
  HWND hwnd = nullptr;
  LookAndClose(
      dialog, [&](HWND shown) { hwnd = shown; }, kClickCancel);
  app.m_pMainWnd = nullptr;
  ASSERT_EQ(owner.notices.size(), 2u);
  EXPECT_EQ(owner.notices[1].dialog, hwnd);
}

// A policy's values, as the frame hands them to the dialog.
PolicySet Policy(std::initializer_list<std::pair<int, int32_t>> values) {
  PolicySet policy = {};
  for (const auto& value : values) {
    policy.managed |= 1u << value.first;
    policy.values[value.first] = value.second;
  }
  return policy;
}

std::string NoticeText(HWND dialog) {
  const HWND notice = GetDlgItem(dialog, IDC_MANAGED_NOTICE);
  if (notice == nullptr) return "<none>";
  // The dialog itself may not show yet: the label's own style says it would.
  return GetWindowLongA(notice, GWL_STYLE) & WS_VISIBLE ? ItemText(dialog, IDC_MANAGED_NOTICE) : "<hidden>";
}

TEST_F(SettingDialogTest, AManagedScheduleIsShownReadOnlyAndSavedAsNothing) {
  const std::string file =
      "[Morvalen]\r\nExecCheck=0\r\nHour=7\r\nMin=5\r\nMode=1\r\nExecCheck2=1\r\nHour2=6\r\nMin2=0\r\nMode2=0\r\n";
  folder.Write("Morvalen.ini", file);
  PolicySet policy = {};
  for (int k = 0; k < kSlotCount; ++k) {
    const int32_t values[4] = {k == 0 ? 1 : 0, 21 - k, 30, k == 2 ? 7 : END_POWER_OFF};
    for (int f = 0; f < 4; ++f) {
      policy.managed |= 1u << SlotValueIndex(k, f);
      policy.values[SlotValueIndex(k, f)] = values[f];
    }
  }
  TestSettingDlg dialog(ini, SETTINGS_PATH_OK, nullptr, policy);
  int heightWithout = 0;
  {
    TestSettingDlg plain(ini);
    LookAndClose(
        plain,
        [&](HWND hwnd) {
          RECT r;
          GetWindowRect(hwnd, &r);
          heightWithout = r.bottom - r.top;
          EXPECT_EQ(NoticeText(hwnd), "<none>") << "without a policy the dialog is as before";
        },
        kClickCancel);
  }
  const auto look = [&](HWND hwnd) {
    ExpectSlot(hwnd, 0, {1, "21", "30", 2, 0});
    ExpectSlot(hwnd, 1, {0, "20", "30", 2, 0});
    ExpectSlot(hwnd, 2, {0, "19", "30", -1, 0});  // an action out of range selects nothing, as from the file
    for (int k = 0; k < kSlotCount; ++k)
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kSlots[k].check))) << "slot " << k + 1;
    EXPECT_EQ(NoticeText(hwnd), texts::kScheduleManaged);
    RECT dialogRect, noticeRect, slot3Rect;
    GetWindowRect(hwnd, &dialogRect);
    GetWindowRect(GetDlgItem(hwnd, IDC_MANAGED_NOTICE), &noticeRect);
    GetWindowRect(GetDlgItem(hwnd, IDC_COMBO_MODE3), &slot3Rect);
    EXPECT_GT(dialogRect.bottom - dialogRect.top, heightWithout) << "the dialog grew for the line";
    EXPECT_GT(noticeRect.top, slot3Rect.bottom - 2) << "the line stands under the slots";
    EXPECT_LE(noticeRect.bottom, dialogRect.bottom);
    // A click that reaches a held box all the same frees nothing.
    SendDlgItemMessageA(hwnd, IDC_CHECK_SLOT2, BM_CLICK, 0, 0);
    EXPECT_EQ(ReadSlot(hwnd, 1).enabledDependents, 0);
  };
  EXPECT_EQ(LookAndClose(dialog, look, kClickOk), IDOK);
  EXPECT_FALSE(dialog.TouchedFile());
  EXPECT_EQ(folder.Read("Morvalen.ini"), file) << "the file is byte for byte as it was";
}

TEST_F(SettingDialogTest, OneManagedValueHoldsEverySlotBesideTheFilesOwn) {
  const std::string file = "[Morvalen]\r\nExecCheck=1\r\nHour=7\r\nMin=5\r\nMode=1\r\nExecCheck3=1\r\n";
  folder.Write("Morvalen.ini", file);
  TestSettingDlg dialog(ini, SETTINGS_PATH_OK, nullptr, Policy({{SlotValueIndex(0, SLOT_HOUR), 22}}));
  const auto look = [](HWND hwnd) {
    ExpectSlot(hwnd, 0, {1, "22", "5", 1, 0});  // the policy's hour beside the file's minute and action
    ExpectSlot(hwnd, 2, {1, "0", "0", 0, 0});
    for (int k = 0; k < kSlotCount; ++k)
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kSlots[k].check))) << "slot " << k + 1;
    SetDlgItemTextA(hwnd, IDC_EDIT_MIN1, "45");
    EXPECT_EQ(NoticeText(hwnd), texts::kScheduleManaged);
  };
  EXPECT_EQ(LookAndClose(dialog, look, kClickOk), IDOK);
  EXPECT_FALSE(dialog.TouchedFile());
  EXPECT_EQ(folder.Read("Morvalen.ini"), file) << "the policy's hour, and every other slot value, stay out of the file";
}

// The notice is made at run time, and the dialog manager's scaling on a new
// monitor passes it by: after the message it has the dialog's font and its
// place again. Wine scales nothing itself, so the test moves the notice and
// gives it another font first, as a dialog scaled without it would leave it.
TEST_F(SettingDialogTest, TheManagedNoticeFollowsANewScale) {
  TestSettingDlg dialog(ini, SETTINGS_PATH_OK, nullptr, Policy({{SlotValueIndex(0, SLOT_HOUR), 22}}));
  HWND hwnd = nullptr;
  RECT placed = {};
  ModalScript script;
  script
      .Then([&] {
        hwnd = dialog.m_hWnd;
        const HWND notice = GetDlgItem(hwnd, IDC_MANAGED_NOTICE);
        GetWindowRect(notice, &placed);
        SendMessageW(notice, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
        SetWindowPos(notice, nullptr, 0, 0, 5, 5, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT suggested;
        GetWindowRect(hwnd, &suggested);
        const UINT dpi = winsvc::WindowDpi(hwnd);
        SendMessageW(hwnd, winsvc::kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        return true;
      })
      .Then([&] {
        const HWND notice = GetDlgItem(hwnd, IDC_MANAGED_NOTICE);
        EXPECT_EQ(SendMessageW(notice, WM_GETFONT, 0, 0), SendMessageW(hwnd, WM_GETFONT, 0, 0));
        RECT now;
        GetWindowRect(notice, &now);
        EXPECT_TRUE(EqualRect(&now, &placed)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
        return true;
      })
      .Then(Post(&hwnd, kClickCancel));
  script.Run([&] { return dialog.DoModal(); });
}

TEST_F(SettingDialogTest, SwitchPoliciesAloneLeaveTheDialogAsBefore) {
  TestSettingDlg dialog(ini, SETTINGS_PATH_OK, nullptr, Policy({{POLICY_TIMER_WATCH, 1}, {POLICY_ALLOW_EXIT, 0}}));
  const auto look = [](HWND hwnd) {
    EXPECT_EQ(NoticeText(hwnd), "<none>");
    ExpectSlot(hwnd, 0, {0, "0", "0", 0, 0});
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_CHECK_SLOT1)));
  };
  EXPECT_EQ(LookAndClose(dialog, look, kClickOk), IDOK);
  EXPECT_TRUE(dialog.TouchedFile());
}

}  // namespace
