// Every text both programs show is whole: each control's text, measured in
// the control's own font, against the room the control gives it once its
// border, margins, check box or button are taken off. ctest runs this
// binary at 96, 120, 144 and 192 DPI (LogPixels, which Wine reads as Windows
// does) and under code pages 932 and 1252; the fonts and dialogs are the
// real ones, in this process.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "framework/framework.h"
#include "installer/core/texts.h"
#include "installer/resources/resource.h"
#include "scheduler/about_dlg.h"
#include "scheduler/core/policy.h"
#include "scheduler/core/texts.h"
#include "scheduler/resources/resource.h"
#include "tests/win32/install_fixture.h"
#include "tests/win32/modal_script.h"
#include "tests/win32/temp_folder.h"
#include "tests/win32/test_setting_dlg.h"
#include "winsvc/text.h"
#include "winsvc/tray.h"

namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

std::string Narrow(const std::wstring& text) {
  char bytes[2048] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    if (c == L'\n')
      lines.emplace_back();
    else if (c != L'\r')
      lines.back() += c;
  }
  return lines;
}

// A device context of window with font selected in it.
class FontContext {
 public:
  FontContext(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    old_ = SelectObject(dc_, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  }
  explicit FontContext(HWND window)
      : FontContext(window, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))) {}
  ~FontContext() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

  SIZE Line(const std::wstring& text, UINT format = 0) const {
    RECT rect = {0, 0, 0, 0};
    DrawTextW(dc_, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | format);
    return {Width(rect), Height(rect)};
  }
  // Broken into lines within width; a word that no break fits comes out
  // wider.
  SIZE Wrapped(const std::wstring& text, int width, UINT format = 0) const {
    RECT rect = {0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | format);
    return {Width(rect), Height(rect)};
  }
  int LineHeight() const {
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_;
};

// Where each text of a window falls short of its room, one line each.
class Misfits {
 public:
  Misfits(const char* window, bool wrapAllowed) : window_(window), wrapAllowed_(wrapAllowed) {}
  const std::vector<std::string>& found() const { return found_; }

  // The caption in the system's caption font, beside the close button.
  void Caption(HWND window) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    RECT client;
    GetClientRect(window, &client);
    const int room = Width(client) - GetSystemMetrics(SM_CXSIZE) - 4 * GetSystemMetrics(SM_CXEDGE);
    {
      const FontContext context(window, font);
      Expect(window, TextOf(window), context.Line(TextOf(window), DT_NOPREFIX), {room, metrics.iCaptionHeight});
    }
    DeleteObject(font);
  }

  // Every child of window that shows a text.
  void Children(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring kind = ClassOf(child);
      if (lstrcmpiW(kind.c_str(), L"Static") == 0) Static(child);
      if (lstrcmpiW(kind.c_str(), L"Button") == 0) Button(child);
      if (lstrcmpiW(kind.c_str(), L"Edit") == 0) Field(child);
      if (lstrcmpiW(kind.c_str(), L"ComboBox") == 0) List(child);
    }
  }

  // A text of the program's put into a control, as the program puts it.
  void Static(HWND control) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP) return;
    const std::wstring text = TextOf(control);
    if (text.empty()) return;
    const UINT format = style & SS_NOPREFIX ? DT_NOPREFIX : 0;
    RECT client;
    GetClientRect(control, &client);
    const FontContext context(control);
    if (wrapAllowed_) {
      Expect(control, text, context.Wrapped(text, Width(client), format), {Width(client), Height(client)});
      return;
    }
    // Lines where the text has them, and no line broken by the control.
    const std::vector<std::wstring> lines = Lines(text);
    for (const std::wstring& line : lines) {
      const SIZE size = context.Line(line, format);
      Expect(control, line, {size.cx, size.cy * static_cast<LONG>(lines.size())}, {Width(client), Height(client)});
    }
  }

 private:
  void Button(HWND control) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::wstring text = TextOf(control);
    if (text.empty()) return;
    RECT client;
    GetClientRect(control, &client);
    const FontContext context(control);
    const SIZE size = context.Line(text);
    const int edge = GetSystemMetrics(SM_CXEDGE);
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        // The box, at the scale in force, and half a digit before the text.
        const int dpi = static_cast<int>(winsvc::WindowDpi(control));
        const int box = std::max(GetSystemMetrics(SM_CXMENUCHECK), MulDiv(12, dpi, 96) + 1);
        const int gap = (context.Line(L"0").cx + 1) / 2;
        Expect(control, text, size, {Width(client) - box - gap, Height(client)});
        break;
      }
      case BS_GROUPBOX:
        Expect(control, text, size, {Width(client) - 4 * edge, Height(client)});
        break;
      default:
        // The frame and, inside it, the focus rectangle on either side.
        Expect(control, text, size, {Width(client) - 6 * edge, Height(client) - 4 * edge});
    }
  }

  // The hour and minute fields: a spin button's buddy shows any two digits
  // whole within its margins.
  void Field(HWND control) {
    const HWND spin = GetWindow(control, GW_HWNDNEXT);
    if (spin == nullptr || ClassOf(spin) != UPDOWN_CLASSW ||
        reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)) != control)
      return;
    std::vector<std::wstring> texts = {L"23", L"59"};
    if (TextOf(control) != L"23" && TextOf(control) != L"59") texts.push_back(TextOf(control));
    const FontContext context(control);
    wchar_t widest = L'0';
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
      if (context.Line(std::wstring(1, digit)).cx > context.Line(std::wstring(1, widest)).cx) widest = digit;
    texts.push_back(std::wstring(2, widest));
    for (const std::wstring& text : texts) EditText(control, control, context, text);
  }

  // shown: the control the user sees, named in a failure.
  void EditText(HWND shown, HWND edit, const FontContext& context, const std::wstring& text) {
    RECT client;
    GetClientRect(edit, &client);
    const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
    const SIZE size = context.Line(text, DT_NOPREFIX);
    Expect(shown, text, {size.cx, context.LineHeight()},
           {Width(client) - LOWORD(margins) - HIWORD(margins), Height(client)});
  }

  // Each entry of an end-action list in its field, beside the button.
  void List(HWND combo) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info) || info.hwndItem == nullptr) {
      found_.push_back(window_ + std::string(": a list without its field"));
      return;
    }
    const FontContext context(info.hwndItem);
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t entry[256] = {};
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
      EditText(combo, info.hwndItem, context, entry);
    }
  }

  void Expect(HWND control, const std::wstring& text, SIZE needed, SIZE room) {
    if (needed.cx <= room.cx && needed.cy <= room.cy) return;
    const bool caption = (GetWindowLongW(control, GWL_STYLE) & WS_CHILD) == 0;
    const std::string what = caption ? "caption" : "control " + std::to_string(GetDlgCtrlID(control));
    found_.push_back(window_ + ": " + what + " \"" + Narrow(text) + "\" needs " + std::to_string(needed.cx) + "x" +
                     std::to_string(needed.cy) + " px, has " + std::to_string(room.cx) + "x" + std::to_string(room.cy));
  }

  std::string window_;
  bool wrapAllowed_;
  std::vector<std::string> found_;
};

// A dialog's caption and every control.
std::vector<std::string> MisfitsOfDialog(HWND dialog, const char* name) {
  Misfits misfits(name, false);
  misfits.Caption(dialog);
  misfits.Children(dialog);
  return misfits.found();
}

std::string Scale() {
  return "at " + std::to_string(winsvc::WindowDpi(nullptr)) + " DPI, code page " + std::to_string(GetACP());
}

void ExpectWhole(const std::vector<std::string>& misfits) {
  for (const std::string& misfit : misfits) ADD_FAILURE() << misfit << " (" << Scale() << ")";
}

PolicySet ScheduleManagedPolicy() {
  PolicySet policy = {};
  policy.managed = 1u << SlotValueIndex(0, SLOT_HOUR);
  policy.values[SlotValueIndex(0, SLOT_HOUR)] = 23;
  return policy;
}

// The harness set the scale it names, and the programs' windows take it.
TEST(Scale, IsTheOneTheRunAskedFor) {
  char asked[8] = {};
  ASSERT_NE(GetEnvironmentVariableA("MORVALEN_TEST_DPI", asked, sizeof asked), 0u) << "run through at_dpi.sh";
  EXPECT_EQ(winsvc::WindowDpi(nullptr), static_cast<UINT>(atoi(asked)));
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), MulDiv(16, atoi(asked), 96));
}

// ---- The tray program --------------------------------------------------

class SchedulerTexts : public testing::Test {
 protected:
  SchedulerTexts() {
    // Each end action selected in one slot, and the widest times.
    folder.Write("Morvalen.ini",
                 "[Morvalen]\r\nExecCheck=1\r\nHour=23\r\nMin=59\r\nMode=0\r\nExecCheck2=1\r\nHour2=23\r\nMin2=59\r\n"
                 "Mode2=1\r\nExecCheck3=0\r\nHour3=23\r\nMin3=59\r\nMode3=2\r\n");
  }
  TempFolder folder;
  const std::string ini = folder.File("Morvalen.ini");
};

TEST_F(SchedulerTexts, TheScheduleDialogShowsEveryTextAndBothDigitsWhole) {
  TestSettingDlg dialog(ini);
  LookAndClose(
      dialog, [](HWND hwnd) { ExpectWhole(MisfitsOfDialog(hwnd, "schedule dialog")); }, kClickCancel);
}

// The two forms that add the notice under the slots: a policy sets them, or
// the settings file is the administrator's.
TEST_F(SchedulerTexts, TheNoticeOfEachLockedFormIsWhole) {
  struct Form {
    const char* name;
    PolicySet policy;
    bool fileWritable;
  };
  const Form forms[] = {
      {"managed schedule dialog", ScheduleManagedPolicy(), true},
      {"read-only schedule dialog", PolicySet(), false},
  };
  for (const Form& form : forms) {
    TestSettingDlg dialog(ini, SETTINGS_PATH_OK, nullptr, form.policy, form.fileWritable);
    LookAndClose(
        dialog,
        [&form](HWND hwnd) {
          ASSERT_NE(GetDlgItem(hwnd, IDC_MANAGED_NOTICE), nullptr) << form.name;
          ExpectWhole(MisfitsOfDialog(hwnd, form.name));
          // Inside the grown dialog.
          RECT client, notice;
          GetClientRect(hwnd, &client);
          GetWindowRect(GetDlgItem(hwnd, IDC_MANAGED_NOTICE), &notice);
          MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&notice), 2);
          EXPECT_LE(notice.bottom, client.bottom) << form.name << " " << Scale();
          EXPECT_LE(notice.right, client.right) << form.name << " " << Scale();
        },
        kClickCancel);
  }
}

TEST(VersionBoxTexts, AreWhole) {
  CAboutDlg dialog;
  LookAndClose(
      dialog, [](HWND hwnd) { ExpectWhole(MisfitsOfDialog(hwnd, "version box")); }, kClickOk);
}

// A message box sizes itself to its text, and may wrap a long line: the
// text's height at the box's width must fit, and the box's caption.
std::vector<std::string> MisfitsOfBox(const char* text, const char* caption, UINT flags) {
  std::vector<std::string> found;
  ModalScript script;
  script.Then(AnswerBox(IDCANCEL, [&](const ThreadDialog& box) {
    Misfits misfits("message box", true);
    misfits.Caption(box.hwnd);
    misfits.Children(box.hwnd);
    found = misfits.found();
  }));
  script.Run([&] { return MessageBoxW(nullptr, winsvc::WideText(text), winsvc::WideText(caption), flags); });
  return found;
}

TEST(MessageBoxTexts, AreWhole) {
  char error[64];
  FormatText(error, sizeof error, texts::kErrorCaptionFormat, {Arg(texts::kAppTitle)});
  // clang-format off
  const struct { const char* text; const char* caption; UINT flags; } boxes[] = {
      {texts::kPowerOffQuestion, texts::kAppTitle, MB_OKCANCEL},
      {texts::kStartupErrorNoFolder, error, MB_OK},
      {texts::kSettingDlgNoFolder, error, MB_OK},
      {texts::kDoneMessage, texts::kDoneCaption, MB_OK | MB_ICONINFORMATION},
      {texts::kFailedProgramRunning, texts::kFailedCaption, MB_OK | MB_ICONWARNING},
  };
  // clang-format on
  for (const auto& box : boxes) ExpectWhole(MisfitsOfBox(box.text, box.caption, box.flags));
}

// ---- The installer -----------------------------------------------------

class SetupTexts : public InstallFixture {};

TEST_F(SetupTexts, TheDialogAndEveryStatusOfTheRunAreWhole) {
  Describe(
      "[APP]\r\nName=Morvalen\r\nDefaultPath=C:\\Morvalen\r\n[DESKTOP]\r\nCount=1\r\n1=Morvalen.exe\r\n"
      "[STARTUP]\r\nCount=1\r\n1=Morvalen.exe\r\n");
  const HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ExpectWhole(MisfitsOfDialog(dialog, "setup dialog"));
  for (const char* status : {texts::kStatusPreparing, texts::kStatusFolders, texts::kStatusFiles, texts::kStatusDesktop,
                             texts::kStatusStartup}) {
    SetWindowTextW(Item(IDC_STATUS), winsvc::WideText(status));
    Misfits misfits("setup's status line", false);
    misfits.Static(Item(IDC_STATUS));
    ExpectWhole(misfits.found());
  }
  CloseDialog();
}

}  // namespace
