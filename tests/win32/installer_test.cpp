// The installer's Windows side: its dialog from the real template, the run
// in temporary folders, the shortcut writer and the same-file check.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/text_format.h"
#include "common/utf16.h"
#include "installer/core/report.h"
#include "installer/core/rules.h"
#include "installer/core/texts.h"
#include "installer/install_dialog.h"
#include "installer/resources/resource.h"
#include "installer/silent.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/install_fixture.h"
#include "tests/win32/link_target.h"
#include "tests/win32/own_desktop.h"
#include "tests/win32/temp_folder.h"
#include "winsvc/files.h"
#include "winsvc/scoped.h"
#include "winsvc/shell_link.h"

namespace {

const char kSoft[] = "ソフト";  // its first character ends in the byte 0x5C

TEST(InstallerEnvironment, AnsiCodePageIs932) { ASSERT_EQ(GetACP(), 932u); }

const testing::Environment* const g_ownDesktop = testing::AddGlobalTestEnvironment(new OwnDesktop("installer-tests"));

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The test's paths are in the system's code page, as TempFolder gives them;
// the programs take them in UTF-16.
std::wstring W(const std::string& path) { return WideFromSystem(path); }

bool IsFolder(const std::string& path) { return winsvc::IsFolder(W(path).c_str()); }

// The cause a failure line carries for an error code.
std::string Cause(DWORD code) {
  char cause[install::FailureReport::kCauseSize];
  InstallServices::Real().DescribeError(code, cause);
  return std::string("（") + cause + "）";
}

// Every text the status label is given, with the progress bar's position at
// that moment, caught by subclassing the label.
struct StatusLog {
  std::vector<std::pair<std::string, int>> entries;
  HWND progress = NULL;
  WNDPROC original = NULL;
};
StatusLog* g_statusLog = NULL;

LRESULT CALLBACK RecordStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && g_statusLog) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);  // null clears the label
    g_statusLog->entries.emplace_back(Narrow(text ? text : L""),
                                      static_cast<int>(SendMessageW(g_statusLog->progress, PBM_GETPOS, 0, 0)));
  }
  return CallWindowProcW(g_statusLog->original, window, message, wParam, lParam);
}

// Consecutive repeats folded: each status with the position when it first
// showed and how often it was set in a row.
struct Phase {
  std::string status;
  int position;
  int times;
  bool operator==(const Phase& other) const {
    return status == other.status && position == other.position && times == other.times;
  }
};
std::ostream& operator<<(std::ostream& out, const Phase& phase) {
  return out << "{" << phase.status << ", " << phase.position << ", x" << phase.times << "}";
}
std::vector<Phase> Phases(const StatusLog& log) {
  std::vector<Phase> phases;
  for (const auto& entry : log.entries) {
    if (!phases.empty() && phases.back().status == entry.first)
      ++phases.back().times;
    else
      phases.push_back({entry.first, entry.second, 1});
  }
  return phases;
}

class InstallerTest : public InstallFixture {
 protected:
  InstallerTest() {
    // What the package holds besides the program files; a run leaves it.
    Package("setup.exe", "MZ setup");
  }
  ~InstallerTest() override {
    CloseDialog();
    g_statusLog = NULL;
  }

  HWND OpenDialog() {
    log_.entries.clear();
    const HWND dialog = InstallFixture::OpenDialog();
    log_.progress = Item(IDC_PROGRESS);
    log_.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Item(IDC_STATUS), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordStatus)));
    g_statusLog = &log_;
    return dialog;
  }
  void SetFolderText(const std::string& text) { SetWindowTextA(Item(IDC_INSTALL_PATH), text.c_str()); }
  void SetBox(int id, bool checked) { SendMessageA(Item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
  bool Checked(int id) { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  int Progress() { return static_cast<int>(SendMessageA(Item(IDC_PROGRESS), PBM_GETPOS, 0, 0)); }
  std::vector<Phase> RunPhases() { return Phases(log_); }

 private:
  StatusLog log_;
};

// ---- The dialog --------------------------------------------------------

TEST_F(InstallerTest, DialogStartsFromTheDescription) {
  const struct {
    const char* ini;  // nullptr: no setup.ini at all
    const char* caption;
    const char* folderText;
    bool desktopChecked, desktopEnabled, startupChecked, startupEnabled;
  } cases[] = {
      {"[APP]\r\nName=abc\r\nDefaultPath=C:\\Apps\\abc\r\n[DESKTOP]\r\nCount=1\r\n[STARTUP]\r\nCount=3\r\n",
       "abc - brannick installer", "C:\\Apps\\abc", true, true, true, true},
      {"[APP]\r\nName=Morvalen\r\n[DESKTOP]\r\nCount=2\r\n", "Morvalen - brannick installer", "", true, true, false,
       false},
      {"[DESKTOP]\r\nCount=-1\r\n[STARTUP]\r\nCount=0\r\n", " - brannick installer", "", true, true, false, false},
      {"[APP]\r\nName=ソフト\r\nDefaultPath=.\\ソフト\r\n", "ソフト - brannick installer", ".\\ソフト", false, false,
       false, false},
      {nullptr, " - brannick installer", "", false, false, false, false},
  };
  for (const auto& c : cases) {
    if (c.ini) {
      Describe(c.ini);
    } else {
      DeleteFileA("setup.ini");
    }
    HWND dialog = OpenDialog();
    EXPECT_EQ(WindowText(dialog), c.caption);
    EXPECT_EQ(WindowText(Item(IDC_INSTALL_PATH)), c.folderText);
    EXPECT_EQ(Checked(IDC_DESKTOP_LINK), c.desktopChecked) << c.caption;
    EXPECT_EQ(IsWindowEnabled(Item(IDC_DESKTOP_LINK)) != FALSE, c.desktopEnabled) << c.caption;
    EXPECT_EQ(Checked(IDC_STARTUP_LINK), c.startupChecked) << c.caption;
    EXPECT_EQ(IsWindowEnabled(Item(IDC_STARTUP_LINK)) != FALSE, c.startupEnabled) << c.caption;
    EXPECT_EQ(WindowText(Item(IDC_STATUS)), "");
    EXPECT_EQ(Progress(), 0);
  }
}

TEST_F(InstallerTest, DialogControlsFollowTheTemplate) {
  Describe("");
  HWND dialog = OpenDialog();
  // clang-format off
  const struct {
    int id;
    const char* className;
    const char* text;
  } controls[] = {{IDC_INSTALL_PATH, "Edit", ""},          {IDC_BROWSE, "Button", "参照"},
                  {IDC_DESKTOP_LINK, "Button", "デスクトップにショートカットを作成"}, {IDC_STARTUP_LINK, "Button", "スタートアップに登録"},
                  {IDC_PROGRESS, "msctls_progress32", nullptr}, {IDC_STATUS, "Static", ""},
                  {IDOK, "Button", "インストール"},          {IDCANCEL, "Button", "キャンセル"}};
  // clang-format on
  // The tab order is the template order: walking the children from the
  // label gives the controls in turn.
  HWND child = GetWindow(dialog, GW_CHILD);
  EXPECT_EQ(WindowText(child), "インストール先");
  for (const auto& c : controls) {
    child = GetWindow(child, GW_HWNDNEXT);
    ASSERT_NE(child, static_cast<HWND>(NULL));
    EXPECT_EQ(GetDlgCtrlID(child), c.id);
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    EXPECT_STREQ(className, c.className) << c.id;
    if (c.text) {
      EXPECT_EQ(WindowText(child), c.text) << c.id;
    }
  }
  EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), static_cast<HWND>(NULL));
  EXPECT_EQ(SendMessageA(Item(IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLongA(Item(IDC_PROGRESS), GWL_STYLE) & PBS_SMOOTH);
}

TEST_F(InstallerTest, DialogOpensCentredAndCentringMovesItBack) {
  Describe("");
  HWND dialog = OpenDialog();
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  auto expectCentred = [&] {
    RECT rect;
    GetWindowRect(dialog, &rect);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    EXPECT_EQ(rect.left, (desktop.right - width) / 2);
    EXPECT_EQ(rect.top, (desktop.bottom - height) / 2);
    EXPECT_TRUE(IsWindowVisible(dialog));
  };
  expectCentred();
  RECT before;
  GetWindowRect(dialog, &before);
  SetWindowPos(dialog, NULL, 3, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  EXPECT_EQ(CenterOnDesktop(dialog), 0);
  expectCentred();
  RECT after;
  GetWindowRect(dialog, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// ---- The run -----------------------------------------------------------

const char kFullDescription[] =
    "[APP]\r\nName=Tool\r\n"
    "[FILES]\r\nCount=2\r\n1=tool.exe\r\n2=readme.txt\r\n"
    "[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n"
    "[STARTUP]\r\nCount=1\r\n1=tool.exe\r\n";

TEST_F(InstallerTest, RunCreatesTheChainMovesTheFilesAndWritesTheLinks) {
  Describe(kFullDescription);
  Package("tool.exe", "MZ tool");
  Package("readme.txt", "read me");
  HWND dialog = OpenDialog();
  const std::string target = folder.File("inst\\") + kSoft + "\\App";
  SetFolderText(target);

  ASSERT_TRUE(RunInstall(dialog, services)) << services.failures;
  EXPECT_EQ(services.completions, 1);
  EXPECT_EQ(services.failureBoxes, 0);

  // Exactly the chain: no folder named after the first half of ソ.
  EXPECT_EQ(FolderNames(folder.File("inst")), std::vector<std::string>{kSoft});
  EXPECT_EQ(FolderNames(folder.File("inst\\") + kSoft), std::vector<std::string>{"App"});
  EXPECT_EQ(folder.Read("inst\\" + std::string(kSoft) + "\\App\\tool.exe"), "MZ tool");
  EXPECT_EQ(folder.Read("inst\\" + std::string(kSoft) + "\\App\\readme.txt"), "read me");
  EXPECT_FALSE(folder.Exists("package\\tool.exe"));
  EXPECT_FALSE(folder.Exists("package\\readme.txt"));
  EXPECT_EQ(folder.Read("package\\setup.exe"), "MZ setup");
  EXPECT_TRUE(folder.Exists("package\\setup.ini"));

  const std::string installed = target + "\\tool.exe";
  std::string description = "unset";
  EXPECT_EQ(LinkTarget(SystemBytes(services.desktop) + "\\tool.lnk", &description), installed);
  EXPECT_EQ(description, "");
  EXPECT_EQ(LinkTarget(SystemBytes(services.startup) + "\\tool.lnk"), installed);
  EXPECT_EQ(Progress(), 100);
}

// C:\Program Files\App's 21 bytes, spelt as another folder of the same
// length: three files and a shortcut of each kind make 26 steps of 3.
TEST_F(InstallerTest, StatusAndProgressFollowThePhases) {
  Describe(
      "[FILES]\r\nCount=3\r\n1=a.txt\r\n2=b.txt\r\n3=c.txt\r\n[DESKTOP]\r\nCount=1\r\n1=a.txt\r\n"
      "[STARTUP]\r\nCount=1\r\n1=b.txt\r\n");
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) Package(name, name);
  services.fakeLinks = true;
  HWND dialog = OpenDialog();
  const std::string sameLength = "C:\\morvalen-steps-21";
  RemoveTree(sameLength);
  SetFolderText(sameLength);
  SetBox(IDC_DESKTOP_LINK, true);
  SetBox(IDC_STARTUP_LINK, true);
  ASSERT_TRUE(RunInstall(dialog, services)) << services.failures;
  const std::vector<Phase> expected = {{texts::kStatusPreparing, 0, 1},
                                       {texts::kStatusFolders, 0, 1},
                                       {texts::kStatusFiles, 63, 1},
                                       {texts::kStatusDesktop, 72, 1},
                                       {texts::kStatusStartup, 75, 1}};
  EXPECT_EQ(RunPhases(), expected);
  EXPECT_EQ(Progress(), 100);
  EXPECT_EQ(services.links.size(), 2u);
  RemoveTree(sameLength);
}

TEST_F(InstallerTest, ClearedBoxesAndNoFilesSkipTheirPhases) {
  // clang-format off
  const struct {
    const char* name;
    const char* ini;
    bool desktop, startup;
    std::vector<std::string> statuses;
    size_t links;
  } cases[] = {
      {"no files", "[DESKTOP]\r\nCount=1\r\n1=x.exe\r\n[STARTUP]\r\nCount=1\r\n1=x.exe\r\n", true, true,
       {texts::kStatusPreparing, texts::kStatusFolders, texts::kStatusDesktop, texts::kStatusStartup}, 2},
      {"both cleared", "[FILES]\r\nCount=1\r\n1=x.exe\r\n[DESKTOP]\r\nCount=1\r\n1=x.exe\r\n[STARTUP]\r\nCount=1\r\n1=x.exe\r\n",
       false, false, {texts::kStatusPreparing, texts::kStatusFolders, texts::kStatusFiles}, 0},
      {"desktop cleared", "[FILES]\r\nCount=1\r\n1=x.exe\r\n[DESKTOP]\r\nCount=1\r\n1=x.exe\r\n[STARTUP]\r\nCount=1\r\n1=x.exe\r\n",
       false, true, {texts::kStatusPreparing, texts::kStatusFolders, texts::kStatusFiles, texts::kStatusStartup}, 1},
      // A checked box with a count below 1 shows its status and writes nothing.
      {"negative count", "[DESKTOP]\r\nCount=-1\r\n", true, false,
       {texts::kStatusPreparing, texts::kStatusFolders, texts::kStatusDesktop}, 0},
  };
  // clang-format on
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Describe(c.ini);
    Package("x.exe", "x");
    services.fakeLinks = true;
    services.links.clear();
    HWND dialog = OpenDialog();
    // The linked file is there already when the run lists none to move.
    const std::string target = "target" + std::to_string(run++);
    CreateDirectoryA(folder.File(target).c_str(), NULL);
    folder.Write(target + "\\x.exe", "x");
    SetFolderText(folder.File(target));
    SetBox(IDC_DESKTOP_LINK, c.desktop);
    SetBox(IDC_STARTUP_LINK, c.startup);
    EXPECT_TRUE(RunInstall(dialog, services)) << services.failures;
    std::vector<std::string> statuses;
    for (const Phase& phase : RunPhases()) statuses.push_back(phase.status);
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(services.links.size(), c.links);
    EXPECT_EQ(Progress(), 100);
  }
}

TEST_F(InstallerTest, TheSameFileListedTwiceStaysInTheTargetAndTheSecondIsReported) {
  Describe("[FILES]\r\nCount=2\r\n1=tool.exe\r\n2=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  HWND dialog = OpenDialog();
  SetFolderText(folder.File("target"));
  EXPECT_FALSE(RunInstall(dialog, services));
  EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
  EXPECT_NE(services.failures.find(std::string(texts::kFailedFileNotMoved) + "：tool.exe"), std::string::npos);
  EXPECT_EQ(services.completions, 0);
}

TEST_F(InstallerTest, TheSameEntryUnderBothSectionsGivesALinkInEachFolder) {
  Describe(
      "[FILES]\r\nCount=1\r\n1=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n[STARTUP]\r\nCount=1\r\n"
      "1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  HWND dialog = OpenDialog();
  SetFolderText(folder.File("target"));
  EXPECT_TRUE(RunInstall(dialog, services)) << services.failures;
  EXPECT_EQ(LinkTarget(SystemBytes(services.desktop) + "\\tool.lnk"), folder.File("target\\tool.exe"));
  EXPECT_EQ(LinkTarget(SystemBytes(services.startup) + "\\tool.lnk"), folder.File("target\\tool.exe"));
}

// ---- Faults: every row keeps the user's files, lists the failure and ends
// with exit code 1. Each runs the whole program path: RunSetup, the modal
// dialog, the install button.

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Presses a button of the modal dialog as soon as its loop runs.
const int kEnterInField = -1;
struct Clicker {
  static std::wstring folderText;  // given to the field first, unless empty
  static int button;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(NULL, id);
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    if (!folderText.empty()) SetDlgItemTextW(dialog, IDC_INSTALL_PATH, folderText.c_str());
    if (button == kEnterInField) {
      // Through the dialog's own loop, as a key press in the folder field.
      HWND field = GetDlgItem(dialog, IDC_INSTALL_PATH);
      SetFocus(field);
      PostMessageA(field, WM_KEYDOWN, VK_RETURN, 1);
      PostMessageA(field, WM_KEYUP, VK_RETURN, 0xC0000001);
      return;
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  }
};
std::wstring Clicker::folderText;
int Clicker::button = IDOK;

int RunSetupAndPress(InstallServices& services, int button, const std::wstring& folderText = L"") {
  Clicker::folderText = folderText;
  Clicker::button = button;
  SetTimer(NULL, 0, 1, Clicker::Tick);
  return RunSetup(GetModuleHandleA(NULL), &services);
}
int RunSetupAndPress(InstallServices& services, int button, const std::string& folderText) {
  return RunSetupAndPress(services, button, W(folderText));
}

TEST_F(InstallerTest, ExitCodeIsZeroAfterCancelAndAfterFullSuccess) {
  Describe("[APP]\r\nDefaultPath=" + folder.File("target") + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  EXPECT_EQ(RunSetupAndPress(services, IDCANCEL), 0);
  EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
  EXPECT_FALSE(folder.Exists("target"));
  EXPECT_EQ(services.completions + services.failureBoxes, 0);

  EXPECT_EQ(RunSetupAndPress(services, IDOK), 0);
  EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
  EXPECT_EQ(services.completions, 1);
}

// The install button is the default: Enter in the folder field installs.
TEST_F(InstallerTest, EnterInTheFolderFieldInstalls) {
  Describe("[APP]\r\nDefaultPath=" + folder.File("target") + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  EXPECT_EQ(RunSetupAndPress(services, kEnterInField), 0);
  EXPECT_EQ(services.completions, 1);
  EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
}

TEST_F(InstallerTest, FaultsKeepTheFilesAndAreListed) {
  const std::string longName(31, 'n');
  struct Row {
    const char* name;
    std::string folderText;                // the DefaultPath, or a text typed into the field
    bool typed;                            // given to the field rather than the description
    std::string files;                     // the FILES section's entries, "1=..." lines
    std::function<void()> arrange;         // sets up the fault
    std::vector<std::string> expectLines;  // each must appear in the failure box
    std::vector<std::string> kept;         // package files that must still be there, unchanged
  };
  HANDLE held = INVALID_HANDLE_VALUE;
  const std::string target = folder.File("target");
  const std::string deep = folder.File(std::string(200, 'd'));  // leaves too little room for a long entry
  // clang-format off
  const Row rows[] = {
      {"source missing", target, false, "Count=2\r\n1=absent.exe\r\n2=tool.exe\r\n", [] {},
       {std::string(texts::kFailedFileNotMoved) + "：absent.exe" + Cause(ERROR_FILE_NOT_FOUND)}, {}},
      {"destination held open without sharing", target, false, "Count=1\r\n1=tool.exe\r\n",
       [&] {
         CreateDirectoryA(target.c_str(), NULL);
         held = CreateFileA((target + "\\tool.exe").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       {std::string(texts::kFailedFileNotMoved) + "：tool.exe（"}, {"tool.exe"}},
      {"destination is a folder", target, false, "Count=1\r\n1=tool.exe\r\n",
       [&] { SHCreateDirectoryExA(NULL, (target + "\\tool.exe").c_str(), NULL); },
       {std::string(texts::kFailedFileNotMoved) + "：tool.exe"}, {"tool.exe"}},
      {"target folder cannot be created", folder.File("blocker\\sub"), false, "Count=1\r\n1=tool.exe\r\n",
       [&] { folder.Write("blocker", "a file where a folder should be"); },
       {std::string(texts::kFailedTargetNotCreated) + "：" + folder.File("blocker\\sub\\") + Cause(ERROR_PATH_NOT_FOUND),
        std::string(texts::kFailedFileNotMoved) + "：tool.exe", std::string(texts::kFailedLinkNoFile) + "：tool.exe"},
       {"tool.exe"}},
      {"installing into the current directory", ".", false, "Count=1\r\n1=tool.exe\r\n", [] {},
       {std::string(texts::kFailedFileSame) + "：tool.exe"}, {"tool.exe"}},
      {"the current directory by another spelling", folder.File("desktop\\..\\PACKAGE"), false,
       "Count=1\r\n1=tool.exe\r\n", [] {}, {std::string(texts::kFailedFileSame) + "：tool.exe"}, {"tool.exe"}},
      {"destination path too long", deep, false, "Count=2\r\n1=" + longName + "\r\n2=tool.exe\r\n",
       [&] { Package(longName, "long"); }, {std::string(texts::kFailedPathTooLong) + "：" + longName}, {longName}},
      {"entry outside the package", target, false, "Count=2\r\n1=..\\outside.txt\r\n2=tool.exe\r\n",
       [&] { folder.Write("outside.txt", "not ours"); },
       {std::string(texts::kFailedEntryUnsafe) + "：..\\outside.txt"}, {}},
      {"entry over 31 bytes", target, false, "Count=2\r\n1=" + std::string(32, 'e') + "\r\n2=tool.exe\r\n",
       [&] { Package(std::string(31, 'e'), "long"); }, {std::string(texts::kFailedEntryTooLong) + "：FILES 1"},
       {std::string(31, 'e')}},
      {"proposed folder over 259 bytes", folder.File(std::string(270, 'x')), false, "Count=1\r\n1=tool.exe\r\n",
       [] {}, {texts::kFailedTargetTooLong}, {"tool.exe"}},
      {"folder text over 259 bytes", folder.File(std::string(300, 'x')), true, "Count=1\r\n1=tool.exe\r\n", [] {},
       {texts::kFailedTargetTooLong}, {"tool.exe"}},
      {"shell knows no desktop folder", target, false, "Count=1\r\n1=tool.exe\r\n", [&] { services.desktop.clear(); },
       {std::string(texts::kFailedNoSpecialFolder) + "：tool.exe"}, {}},
      {"shortcut folder missing", target, false, "Count=1\r\n1=tool.exe\r\n",
       [&] { services.desktop = W(folder.File("no-such-folder")); },
       {std::string(texts::kFailedLinkNotWritten) + "：" + folder.File("no-such-folder\\tool.lnk") +
        Cause(ERROR_PATH_NOT_FOUND)},
       {}},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh package each time: tool.exe, and the description.
    Package("tool.exe", "MZ tool");
    ResetServices();
    Describe(std::string("[APP]\r\nName=Tool\r\n") + (row.typed ? "" : "DefaultPath=" + row.folderText + "\r\n") +
             "[FILES]\r\n" + row.files + "[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n");
    row.arrange();

    EXPECT_EQ(RunSetupAndPress(services, IDOK, row.typed ? row.folderText : ""), 1);
    if (held != INVALID_HANDLE_VALUE) {
      CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
    }
    EXPECT_EQ(services.completions, 0);
    EXPECT_EQ(services.failureBoxes, 1);
    for (const std::string& line : row.expectLines)
      EXPECT_NE(services.failures.find("\r\n" + line), std::string::npos) << line << "\nin\n" << services.failures;
    // No shortcut leads to nothing.
    for (const auto& link : services.links) EXPECT_TRUE(winsvc::Exists(link.second.c_str())) << Narrow(link.second);
    for (const std::string& name : row.kept) {
      EXPECT_TRUE(folder.Exists("package\\" + name)) << name;
      EXPECT_EQ(folder.Read("package\\" + name), name == "tool.exe" ? "MZ tool" : "long") << name;
      // A cut name must not have moved some other file.
      if (name != "tool.exe") {
        EXPECT_FALSE(folder.Exists("target\\" + name)) << name;
      }
    }
    // Whatever is not in the package any more is in the target, whole.
    if (!folder.Exists("package\\tool.exe")) {
      EXPECT_EQ(ReadWholeFile(row.folderText + "\\tool.exe"), "MZ tool");
    }
    EXPECT_EQ(folder.Read("outside.txt"), folder.Exists("outside.txt") ? "not ours" : "");
    EXPECT_EQ(folder.Read("package\\setup.exe"), "MZ setup");

    // Clear the stage for the next row.
    SetCurrentDirectoryA(folder.path().c_str());
    for (const std::string& name : FolderNames(folder.path()))
      if (name != "package" && name != "desktop" && name != "startup") {
        RemoveTree(folder.File(name));
      }
    SetCurrentDirectoryA(package.c_str());
  }
}

// ---- The guarded move: links, full or held files, long folders -----------

// What a run leaves in a folder, by name: a temporary copy would show here.
std::vector<std::string> SortedNames(const std::string& path) {
  std::vector<std::string> names = FolderNames(path);
  std::sort(names.begin(), names.end());
  return names;
}

class GuardedMoveTest : public InstallerTest {
 protected:
  const std::string target = folder.File("target");
  const std::string outside = folder.File("outside");
  const std::string inPackage = package + "\\Tool";  // a target inside the package

  void DescribeFiles(const std::string& files) {
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + target + "\r\n[FILES]\r\n" + files +
             "[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n");
  }
  bool HasLine(const std::string& line) { return services.failures.find("\r\n" + line) != std::string::npos; }
  // With the outside folder made, whether this system lets the test make a
  // link to it.
  bool CanMakeLinks() {
    CreateDirectoryA(outside.c_str(), NULL);
    const bool made = MakeLink(folder.File("probe"), outside, true);
    RemoveTree(folder.File("probe"));
    return made;
  }
  // A row's stand-ins anew. The guard is about files, so no row writes a
  // real shortcut.
  void NewRowServices() {
    ResetServices();
    services.fakeLinks = true;
  }
};

// The package is where anyone may have put a link: through one there, a
// copy would take an outside file, a deletion would remove it, and a
// target would send every file elsewhere.
TEST_F(GuardedMoveTest, NothingIsMovedWrittenOrDeletedThroughALinkInThePackage) {
  if (!CanMakeLinks()) GTEST_SKIP() << "this system lets the test make no link";

  const struct {
    const char* name;
    std::string rowTarget;
    std::function<void(const std::string&)> arrange;  // given the row's target
    std::string expectLine;
    bool otherFilesMove;  // the run goes on with the entries after a refused one
  } rows[] = {
      {"package folder is a link", target,
       [&](const std::string& to) {
         folder.Write("outside\\x.txt", "not ours");
         ASSERT_TRUE(MakeLink(folder.File("package\\sub"), outside, true));
         SHCreateDirectoryExA(NULL, (to + "\\sub").c_str(), NULL);
       },
       std::string(texts::kFailedFileInLink) + "：sub\\x.txt", true},
      {"target in the package, its subfolder a link", inPackage,
       [&](const std::string& to) {
         SHCreateDirectoryExA(NULL, folder.File("package\\sub").c_str(), NULL);
         Package("sub\\x.txt", "ours");
         CreateDirectoryA(to.c_str(), NULL);
         ASSERT_TRUE(MakeLink(to + "\\sub", outside, true));
       },
       std::string(texts::kFailedFileInLink) + "：sub\\x.txt", true},
      {"target in the package, the destination a link", inPackage,
       [&](const std::string& to) {
         CreateDirectoryA(to.c_str(), NULL);
         ASSERT_TRUE(MakeLink(to + "\\tool.exe", outside, true));
       },
       std::string(texts::kFailedFileInLink) + "：tool.exe", false},
      // Where the target folder was to be made: every file would land
      // elsewhere, so none moves and no shortcut points there.
      {"target in the package is a link", inPackage,
       [&](const std::string& to) { ASSERT_TRUE(MakeLink(to, outside, true)); },
       std::string(texts::kFailedTargetIsLink) + "：" + inPackage + "\\", false},
      {"target under a link in the package", package + "\\linked\\Tool",
       [&](const std::string&) { ASSERT_TRUE(MakeLink(package + "\\linked", outside, true)); },
       std::string(texts::kFailedTargetIsLink) + "：" + package + "\\linked\\Tool\\", false},
      {"target in the package by another spelling, a link", folder.File("desktop\\..\\PACKAGE\\tool"),
       [&](const std::string&) { ASSERT_TRUE(MakeLink(inPackage, outside, true)); },
       std::string(texts::kFailedTargetIsLink) + "：" + folder.File("desktop\\..\\PACKAGE\\tool\\"), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + row.rowTarget +
             "\r\n[FILES]\r\nCount=2\r\n1=sub\\x.txt\r\n2=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n");
    Package("tool.exe", "MZ tool");
    row.arrange(row.rowTarget);
    const std::vector<std::string> outsideBefore = SortedNames(outside);

    EXPECT_EQ(RunSetupAndPress(services, IDOK), 1);
    EXPECT_TRUE(HasLine(row.expectLine)) << row.expectLine << "\nin\n" << services.failures;
    EXPECT_EQ(SortedNames(outside), outsideBefore);
    EXPECT_EQ(folder.Read("outside\\x.txt"), folder.Exists("outside\\x.txt") ? "not ours" : "");
    if (row.otherFilesMove) {
      EXPECT_EQ(ReadWholeFile(row.rowTarget + "\\tool.exe"), "MZ tool");
      EXPECT_FALSE(folder.Exists("package\\tool.exe"));
    } else {
      EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
    }
    if (row.expectLine.find(texts::kFailedTargetIsLink) == 0) {
      EXPECT_TRUE(services.links.empty());
    }

    RemoveTree(target);
    RemoveTree(inPackage);
    RemoveTree(package + "\\linked");
    RemoveTree(folder.File("package\\sub"));
    RemoveTree(outside);
    CreateDirectoryA(outside.c_str(), NULL);
  }
}

// Where the ids cannot tell a folder from the package's (a server that
// numbers no file), the target is taken as inside it, the stricter rule: a
// link at the target or at a destination is refused, never followed.
TEST_F(GuardedMoveTest, IdsThatCannotTellTakeTheTargetAsInsideThePackage) {
  if (!CanMakeLinks()) GTEST_SKIP() << "this system lets the test make no link";
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string expectLine;
  } rows[] = {
      {"the target a link", [&] { ASSERT_TRUE(MakeLink(target, outside, true)); },
       std::string(texts::kFailedTargetIsLink) + "：" + target + "\\"},
      {"a destination a link",
       [&] {
         CreateDirectoryA(target.c_str(), NULL);
         ASSERT_TRUE(MakeLink(target + "\\tool.exe", outside, true));
       },
       std::string(texts::kFailedFileInLink) + "：tool.exe"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    services.compareFiles = [](const char16_t*, const char16_t*) { return files::FILES_UNKNOWN; };
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
    Package("tool.exe", "MZ tool");
    row.arrange();
    EXPECT_EQ(RunSetupAndPress(services, IDOK), 1);
    EXPECT_TRUE(HasLine(row.expectLine)) << row.expectLine << "\nin\n" << services.failures;
    EXPECT_TRUE(SortedNames(outside).empty()) << "nothing reached the link's far side";
    EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
    RemoveTree(target);
    RemoveTree(outside);
    CreateDirectoryA(outside.c_str(), NULL);
  }
}

// The folders on an entry's way are asked once for the entries of one
// folder; each entry's own file is still asked, in the package and at the
// destination.
TEST_F(GuardedMoveTest, EachFileOfAFolderAlreadyAskedIsStillAskedItself) {
  if (!CanMakeLinks()) GTEST_SKIP() << "this system lets the test make no link";
  const struct {
    const char* name;
    std::string files;
    std::string linked;  // made a folder link, within the target in the package
    std::string refused;
  } rows[] = {
      {"a flat package", "1=a.txt\r\n2=tool.exe\r\n", "tool.exe", "tool.exe"},
      {"one folder", "1=sub\\a.txt\r\n2=sub\\tool.exe\r\n", "sub\\tool.exe", "sub\\tool.exe"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + inPackage + "\r\n[FILES]\r\nCount=2\r\n" + row.files);
    SHCreateDirectoryExA(NULL, folder.File("package\\sub").c_str(), NULL);
    for (const char* name : {"a.txt", "tool.exe", "sub\\a.txt", "sub\\tool.exe"}) Package(name, "ours");
    SHCreateDirectoryExA(NULL, (inPackage + "\\sub").c_str(), NULL);
    ASSERT_TRUE(MakeLink(inPackage + "\\" + row.linked, outside, true));

    EXPECT_EQ(RunSetupAndPress(services, IDOK), 1);
    EXPECT_TRUE(HasLine(std::string(texts::kFailedFileInLink) + "：" + row.refused)) << services.failures;
    EXPECT_TRUE(SortedNames(outside).empty());
    EXPECT_EQ(folder.Read("package\\" + row.refused), "ours");

    RemoveTree(inPackage);
    RemoveTree(folder.File("package\\sub"));
  }
}

// A target the user chose outside the package is theirs: a junction or a
// mounted volume on the way there is followed as Explorer follows it.
TEST_F(GuardedMoveTest, ATargetOutsideThePackageIsFollowedThroughLinks) {
  if (!CanMakeLinks()) GTEST_SKIP() << "this system lets the test make no link";
  const struct {
    const char* name;
    std::string rowTarget;
    std::function<void()> arrange;
    std::string landed;  // where the files are then, behind the links
  } rows[] = {
      {"the target a link", target,
       [&] {
         CreateDirectoryA((outside + "\\sub").c_str(), NULL);
         ASSERT_TRUE(MakeLink(target, outside, true));
       },
       outside},
      {"the target under a link", target + "\\Tool",
       [&] {
         SHCreateDirectoryExA(NULL, (outside + "\\Tool\\sub").c_str(), NULL);
         ASSERT_TRUE(MakeLink(target, outside, true));
       },
       outside + "\\Tool"},
      {"a subfolder of the target a link", target,
       [&] {
         CreateDirectoryA(target.c_str(), NULL);
         SHCreateDirectoryExA(NULL, (outside + "\\data").c_str(), NULL);
         ASSERT_TRUE(MakeLink(target + "\\sub", outside + "\\data", true));
       },
       ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + row.rowTarget +
             "\r\n[FILES]\r\nCount=2\r\n1=sub\\x.txt\r\n2=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n");
    SHCreateDirectoryExA(NULL, folder.File("package\\sub").c_str(), NULL);
    Package("sub\\x.txt", "ours");
    Package("tool.exe", "MZ tool");
    row.arrange();

    EXPECT_EQ(RunSetupAndPress(services, IDOK), 0) << services.failures;
    EXPECT_EQ(ReadWholeFile(row.rowTarget + "\\tool.exe"), "MZ tool");
    EXPECT_EQ(ReadWholeFile(row.rowTarget + "\\sub\\x.txt"), "ours");
    if (!row.landed.empty()) {
      EXPECT_EQ(ReadWholeFile(row.landed + "\\tool.exe"), "MZ tool");
    } else {
      EXPECT_EQ(ReadWholeFile(outside + "\\data\\x.txt"), "ours");
    }
    EXPECT_EQ(services.links.size(), 1u);

    RemoveTree(target);
    RemoveTree(outside);
    CreateDirectoryA(outside.c_str(), NULL);
  }
}

TEST_F(GuardedMoveTest, AnOlderFileIsReplacedByACompleteCopy) {
  DescribeFiles("Count=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool, the new one");
  CreateDirectoryA(target.c_str(), NULL);
  folder.Write("target\\tool.exe", "MZ old");
  services.fakeLinks = true;
  EXPECT_EQ(RunSetupAndPress(services, IDOK), 0) << services.failures;
  EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool, the new one");
  EXPECT_EQ(SortedNames(target), std::vector<std::string>{"tool.exe"});
  EXPECT_FALSE(folder.Exists("package\\tool.exe"));
}

// The old file stays exactly as it was, the source too, and no temporary
// copy is left beside the destination.
TEST_F(GuardedMoveTest, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  HANDLE held = INVALID_HANDLE_VALUE;
  const struct {
    const char* name;
    const char* entry;
    std::function<void(const std::string&)> arrange;  // given the destination
    std::string expectLine;
  } rows[] = {
      // As a running program's executable is held: read, never written.
      {"the program held as when it runs", texts::kProgramFile,
       [&](const std::string& path) {
         held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
       },
       texts::kFailedProgramRunning},
      {"another file held the same way", "tool.exe",
       [&](const std::string& path) {
         held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
       },
       // Windows and Wine name the cause differently here.
       std::string(texts::kFailedFileNotMoved) + "：tool.exe（"},
      {"the program read-only, not running", texts::kProgramFile,
       [&](const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); },
       std::string(texts::kFailedFileNotMoved) + "：" + texts::kProgramFile + Cause(ERROR_ACCESS_DENIED)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    DescribeFiles(std::string("Count=1\r\n1=") + row.entry + "\r\n");
    Package(row.entry, "MZ new");
    CreateDirectoryA(target.c_str(), NULL);
    folder.Write("target\\" + std::string(row.entry), "MZ old");
    const std::string destination = target + "\\" + row.entry;
    row.arrange(destination);

    EXPECT_EQ(RunSetupAndPress(services, IDOK), 1);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
    EXPECT_TRUE(HasLine(row.expectLine)) << row.expectLine << "\nin\n" << services.failures;
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(destination), "MZ old");
    EXPECT_EQ(SortedNames(target), std::vector<std::string>{row.entry});
    EXPECT_EQ(folder.Read("package\\" + std::string(row.entry)), "MZ new");
    RemoveTree(target);
    RemoveTree(folder.File("package\\" + std::string(row.entry)));
  }
}

// CreateDirectory makes no folder over 248 characters; a double-byte
// character counts once, however many bytes it takes.
TEST_F(GuardedMoveTest, AFolderTooLongToMakeIsRefusedAsTooLong) {
  const std::string base = folder.path() + "\\";
  ASSERT_LT(base.size(), 120u);
  const std::string pad248(248 - base.size(), 'f');
  const std::string pad249(249 - base.size(), 'f');
  // ソフト over and over: 250 bytes, fewer than 248 characters.
  std::string doubleBytes;
  while (base.size() + doubleBytes.size() + 6 <= 250) doubleBytes += kSoft;
  doubleBytes += std::string(250 - base.size() - doubleBytes.size(), 'f');
  const struct {
    const char* name;
    std::string folderText;
    bool made;
  } rows[] = {
      {"248 characters", base + pad248, true},
      {"249 characters", base + pad249, false},
      {"over 248 bytes in fewer characters", base + doubleBytes, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe("[FILES]\r\nCount=1\r\n1=t\r\n");
    Package("t", "tiny");
    const int exitCode = RunSetupAndPress(services, IDOK, row.folderText);
    EXPECT_EQ(IsFolder(row.folderText), row.made);
    if (row.made) {
      EXPECT_EQ(exitCode, 0) << services.failures;
      EXPECT_EQ(ReadWholeFile(row.folderText + "\\t"), "tiny");
    } else {
      EXPECT_EQ(exitCode, 1);
      EXPECT_TRUE(HasLine(std::string(texts::kFailedTargetTooLong) + "：" + row.folderText + "\\"))
          << services.failures;
      EXPECT_EQ(services.failures.find(texts::kFailedTargetNotCreated), std::string::npos) << services.failures;
      EXPECT_EQ(folder.Read("package\\t"), "tiny");
    }
    RemoveTree(row.folderText);
  }
}

TEST_F(InstallerTest, AnEmptyFieldTouchesNothing) {
  Describe("[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  HWND dialog = OpenDialog();
  EXPECT_EQ(WindowText(Item(IDC_INSTALL_PATH)), "");
  EXPECT_FALSE(RunInstall(dialog, services));
  EXPECT_EQ(services.failures, std::string(texts::kFailedHeading) + "\r\n\r\n" + texts::kFailedTargetEmpty);
  EXPECT_EQ(SortedNames(package), (std::vector<std::string>{"setup.exe", "setup.ini", "tool.exe"}));
  EXPECT_EQ(Progress(), 100);
}

// Read as empty, a missing description would still make the chosen folder
// and call that a complete installation.
TEST_F(InstallerTest, WithoutADescriptionAnywhereTheRunMakesNothing) {
  const std::string chosen = folder.File("chosen");
  EXPECT_EQ(RunSetupAndPress(services, IDOK, chosen), 1);
  EXPECT_EQ(services.completions, 0);
  EXPECT_EQ(services.failures, std::string(texts::kFailedHeading) + "\r\n\r\n" + texts::kFailedNoDescription + "：" +
                                   SystemBytes(services.programFolder));
  EXPECT_FALSE(IsFolder(chosen));
  EXPECT_EQ(SortedNames(folder.path()), (std::vector<std::string>{"desktop", "package", "program", "startup"}));
  EXPECT_TRUE(FolderNames(SystemBytes(services.desktop)).empty());
}

// ---- The silent command --------------------------------------------------

// Counts the windows made on this thread, leaving out message-only ones
// (the apartment window COM makes for the shortcut writer is one).
struct WindowWatch {
  static int created;
  static HWND messageRoot;
  HHOOK hook;
  WindowWatch() {
    // The parent every message-only window has, found through one of our own.
    HWND probe = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    messageRoot = GetAncestor(probe, GA_PARENT);
    DestroyWindow(probe);
    created = 0;
    hook = SetWindowsHookExA(WH_CBT, Count, NULL, GetCurrentThreadId());
  }
  ~WindowWatch() { UnhookWindowsHookEx(hook); }
  static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const HWND parent = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent;
      if (parent != HWND_MESSAGE && parent != messageRoot) ++created;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
  }
};
int WindowWatch::created = 0;
HWND WindowWatch::messageRoot = NULL;

// setup.log's first line after a run that read setup.ini in the encoding.
std::string ReadAsLine(const char* encoding) {
  char line[InstallServices::kReadAsSize];
  FormatText(line, sizeof line, texts::kLogReadAs, {Arg(encoding)});
  return std::string(line) + "\r\n";
}
const std::string kReadAs932 = ReadAsLine(texts::kEncodingCodePage932);

// setup.log's text as the box would show it, in code page 932; "no log"
// without the file, "no byte order mark" for one that does not begin so.
std::string LogText(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "no log";
  const std::string log = ReadWholeFile(path);
  if (log.compare(0, 3, "\xEF\xBB\xBF") != 0) return "no byte order mark";
  WCHAR wide[4096] = {};
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, log.c_str() + 3, -1, wide, 4096);
  char bytes[4096] = {};
  WideCharToMultiByte(932, 0, wide, -1, bytes, sizeof bytes, NULL, NULL);
  return bytes;
}

class SilentSetupTest : public GuardedMoveTest {
 protected:
  int Run(const std::wstring& arguments) {
    return RunSetupCommand(GetModuleHandleA(NULL), (L"\"C:\\some where\\setup.exe\" " + arguments).c_str(), &services);
  }
  std::vector<std::string> PackageNames() { return SortedNames(package); }
};

TEST_F(SilentSetupTest, SlashSInstallsAsTheButtonWouldWithNoWindow) {
  // The check boxes' first states: desktop checked, Startup not.
  Describe("[APP]\r\nName=Tool\r\nDefaultPath=" + target +
           "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n"
           "[STARTUP]\r\nCount=0\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  int exitCode;
  {
    WindowWatch watch;
    exitCode = Run(L"/S");
  }
  EXPECT_EQ(exitCode, kSilentDone) << services.failures;
  EXPECT_EQ(WindowWatch::created, 0);
  EXPECT_EQ(services.completions + services.failureBoxes + services.logs, 0);
  EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
  EXPECT_EQ(LinkTarget(SystemBytes(services.desktop) + "\\tool.lnk"), target + "\\tool.exe");
  EXPECT_FALSE(folder.Exists("startup\\tool.lnk"));
  EXPECT_EQ(PackageNames(), (std::vector<std::string>{"setup.exe", "setup.ini", "setup.log"}));
  EXPECT_EQ(services.successLogs, 1);
  EXPECT_EQ(LogText(folder.File("package\\setup.log")), kReadAs932 + texts::kDoneLog + "\r\n");
}

TEST_F(SilentSetupTest, SlashDNamesTheFolderToTheEndOfTheLine) {
  Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  const std::string chosen = folder.File("my apps\\") + kSoft + " kit";
  EXPECT_EQ(Run(L"/s /D=" + WideFromSystem(chosen)), kSilentDone) << services.failures;
  EXPECT_EQ(ReadWholeFile(chosen + "\\tool.exe"), "MZ tool");
  EXPECT_FALSE(folder.Exists("target"));
}

// A folder the system's code page cannot name (932 has neither é nor
// hangul) is the user's as any other: by the field and by /D=, the files go
// there under its name and both shortcuts lead there, from a desktop under
// such a name too.
TEST_F(SilentSetupTest, AFolderTheCodePageCannotNameIsInstalledInto) {
  const std::wstring foreign = L"Ren\u00e9e \uD55C\uAE00";
  const std::wstring desktop = W(folder.path()) + L"\\desk " + foreign;
  ASSERT_TRUE(CreateDirectoryW(desktop.c_str(), NULL));
  const std::wstring parent = W(folder.path()) + L"\\" + foreign;
  const std::wstring chosen = parent + L"\\" + foreign;
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "/S /D=" : "the dialog");
    ResetServices();
    services.desktop = desktop;
    Describe(
        "[APP]\r\nName=Tool\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n"
        "[STARTUP]\r\nCount=1\r\n1=tool.exe\r\n");
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(silent ? Run(L"/S /D=" + chosen) : RunSetupAndPress(services, IDOK, chosen), 0) << services.failures;
    EXPECT_EQ(ReadWholeFile(chosen + L"\\tool.exe"), "MZ tool");
    EXPECT_FALSE(folder.Exists("package\\tool.exe"));
    EXPECT_EQ(LinkTarget(desktop + L"\\tool.lnk"), chosen + L"\\tool.exe");
    EXPECT_EQ(LinkTarget(services.startup + L"\\tool.lnk"), chosen + L"\\tool.exe");
    // A guessed character would have made another folder beside it.
    std::vector<std::wstring> expected = {
        desktop.substr(folder.path().size() + 1), L"desktop", L"package", L"program", L"startup", foreign};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(::FolderNames(W(folder.path())), expected);
    RemoveTree(desktop + L"\\tool.lnk");
    RemoveTree(services.startup + L"\\tool.lnk");
    RemoveTree(parent);
    DeleteFileA("setup.log");
  }
}

// setup.ini as the profile functions read it, as far as the run depends on
// it: names in any case, the first section and key of a name, blanks and
// quotes around a value, and an entry's 31 bytes counted after its quotes.
// A folder longer than 259 bytes is still a path when its characters fit.
TEST_F(SilentSetupTest, TheDescriptionIsReadAsTheProfileFunctionsReadIt) {
  const std::string other = folder.File("other");
  const std::string name31(31, 'n');
  std::string deep = folder.File("");
  while (deep.size() < 300) deep += kSoft;  // two bytes a character
  const struct {
    const char* name;
    std::string ini;
    std::string installed;  // where tool.exe lands
    std::string entry;      // the file the entry names, moved there too
  } rows[] = {
      {"names in any case", "[app]\r\ndefaultpath=" + target + "\r\n[Files]\r\ncOUNT=1\r\n1=tool.exe\r\n", target, ""},
      {"the first of each name",
       "[APP]\r\nDefaultPath=" + target + "\r\nDefaultPath=" + other +
           "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n1=setup.exe\r\n[APP]\r\nDefaultPath=" + other + "\r\n",
       target, ""},
      {"blanks and quotes around values",
       "[APP]\r\n DefaultPath =  \"" + target + "\" \r\n[FILES]\r\nCount = 1\r\n1 = 'tool.exe'\r\n", target, ""},
      {"an entry of 31 bytes, quoted",
       "[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=2\r\n1=tool.exe\r\n2=\"" + name31 + "\"\r\n", target,
       name31},
      {"a folder of more than 259 bytes in fewer characters",
       "[APP]\r\nDefaultPath=" + deep + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n", deep, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe(row.ini);
    Package("tool.exe", "MZ tool");
    if (!row.entry.empty()) Package(row.entry, "entry");
    EXPECT_EQ(Run(L"/S"), kSilentDone) << services.failures;
    EXPECT_EQ(ReadWholeFile(row.installed + "\\tool.exe"), "MZ tool");
    if (!row.entry.empty()) {
      EXPECT_EQ(ReadWholeFile(row.installed + "\\" + row.entry), "entry");
    }
    EXPECT_FALSE(IsFolder(other));
    EXPECT_EQ(folder.Read("package\\setup.exe"), "MZ setup");
    RemoveTree(row.installed);
    DeleteFileA("setup.log");
  }
}

// Entries and the proposed folder are code page 932 bytes: bytes that are
// no characters of it are refused, never guessed into another name.
TEST_F(SilentSetupTest, BytesThatAreNoCharactersAreRefused) {
  // 0x81 leads a pair that a full stop cannot end.
  const struct {
    const char* name;
    std::string ini;
    std::string line;  // in setup.log
  } rows[] = {
      {"an entry", "[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=2\r\n1=tool\x81.exe\r\n2=tool.exe\r\n",
       std::string(texts::kFailedEntryNoForm) + "：FILES 1"},
      {"a shortcut",
       "[APP]\r\nDefaultPath=" + target +
           "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n1=tool\x81.exe\r\n",
       std::string(texts::kFailedEntryNoForm) + "：DESKTOP 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe(row.ini);
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(Run(L"/S"), kSilentIncomplete);
    EXPECT_TRUE(HasLine(row.line)) << services.failures;
    // The other entries go on as ever.
    EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
    EXPECT_TRUE(services.links.empty());
    RemoveTree(target);
  }

  // The proposed folder: the box in the dialog, the log for /S, and no
  // folder made.
  NewRowServices();
  const std::string defaultPath = target + "\x81.";
  Describe("[APP]\r\nDefaultPath=" + defaultPath + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  char refusal[1024];
  FormatText(refusal, sizeof refusal, texts::kDefaultPathNoForm, {Arg(defaultPath.c_str())});
  EXPECT_EQ(Run(L"/S"), kSilentIncomplete);
  // The bytes that are no characters read as the system's stand-in.
  const std::string named = std::string(refusal).substr(0, std::string(refusal).find(target) + target.size());
  EXPECT_EQ(LogText(package + "\\setup.log").find(kReadAs932 + named), 0u) << LogText(package + "\\setup.log");
  HWND dialog = OpenDialog();
  EXPECT_EQ(services.refusals, std::vector<std::string>{refusal});
  EXPECT_EQ(WindowText(Item(IDC_INSTALL_PATH)), "");
  EXPECT_FALSE(RunInstall(dialog, services));
  EXPECT_FALSE(IsFolder(target));
  EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
}

// An entry that Count names but the file lacks is reported by its section
// and number, in its own words, and nothing is made for it: read as the
// empty name it would move nothing and write a ".lnk" aimed at the folder.
// An entry that is there but empty is reported the same way in words of its
// own, and one too long in others.
TEST_F(SilentSetupTest, AMissingOrEmptyEntryIsReportedAndMakesNothing) {
  const std::string tooLong(32, 'e');
  const struct {
    const char* name;
    std::string files, desktop, startup;  // each section's lines after its name
    std::string line;
  } rows[] = {
      {"files", "Count=2\r\n1=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n",
       std::string(texts::kFailedEntryMissing) + "：FILES 2"},
      {"desktop", "Count=1\r\n1=tool.exe\r\n", "Count=2\r\n2=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n",
       std::string(texts::kFailedEntryMissing) + "：DESKTOP 1"},
      {"startup", "Count=1\r\n1=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n", "Count=2\r\n1=tool.exe\r\n",
       std::string(texts::kFailedEntryMissing) + "：STARTUP 2"},
      {"a key without a value", "Count=2\r\n1=tool.exe\r\n2\r\n", "Count=1\r\n1=tool.exe\r\n",
       "Count=1\r\n1=tool.exe\r\n", std::string(texts::kFailedEntryMissing) + "：FILES 2"},
      {"files, empty", "Count=2\r\n1=tool.exe\r\n2=\r\n", "Count=1\r\n1=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n",
       std::string(texts::kFailedEntryEmpty) + "：FILES 2"},
      {"desktop, empty", "Count=1\r\n1=tool.exe\r\n", "Count=2\r\n1=\r\n2=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n",
       std::string(texts::kFailedEntryEmpty) + "：DESKTOP 1"},
      {"startup, blanks and quotes alone", "Count=1\r\n1=tool.exe\r\n", "Count=1\r\n1=tool.exe\r\n",
       "Count=2\r\n1=tool.exe\r\n2= \"\" \r\n", std::string(texts::kFailedEntryEmpty) + "：STARTUP 2"},
      {"too long, not missing", "Count=1\r\n1=tool.exe\r\n", "Count=2\r\n1=tool.exe\r\n2=" + tooLong + "\r\n",
       "Count=1\r\n1=tool.exe\r\n", std::string(texts::kFailedEntryTooLong) + "：DESKTOP 2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\n" + row.files + "[DESKTOP]\r\n" + row.desktop +
             "[STARTUP]\r\n" + row.startup);
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(Run(L"/S"), kSilentIncomplete);
    EXPECT_TRUE(HasLine(row.line)) << services.failures;
    const std::string log = LogText(package + "\\setup.log");
    EXPECT_NE(log.find("\r\n" + row.line + "\r\n"), std::string::npos) << log;
    // The entries that are there install as ever; the missing one makes no
    // link of its own, and no move leaves an empty name's trace.
    EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
    EXPECT_EQ(FolderNames(target), std::vector<std::string>{"tool.exe"});
    ASSERT_EQ(services.links.size(), 2u);
    for (const auto& link : services.links) EXPECT_EQ(link.second, W(target) + L"\\tool.exe");
    RemoveTree(target);
    DeleteFileA("setup.log");
  }
}

// The prefixes that pass by Windows' own reading of paths are refused as a
// target, by /D= and by the field alike, before anything is made.
TEST_F(SilentSetupTest, DeviceAndVerbatimPrefixesAreRefusedAsTargets) {
  for (const std::string prefix : {"\\\\?\\", "\\\\.\\"}) {
    SCOPED_TRACE(prefix);
    const std::string chosen = prefix + target;
    NewRowServices();
    DescribeFiles("Count=1\r\n1=tool.exe\r\n");
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(Run(L"/S /D=" + WideFromSystem(chosen)), kSilentIncomplete);
    EXPECT_TRUE(HasLine(std::string(texts::kFailedTargetDevicePath) + "：" + chosen)) << services.failures;
    HWND dialog = OpenDialog();
    SetWindowTextA(Item(IDC_INSTALL_PATH), chosen.c_str());
    EXPECT_FALSE(RunInstall(dialog, services));
    EXPECT_TRUE(HasLine(std::string(texts::kFailedTargetDevicePath) + "：" + chosen)) << services.failures;
    CloseDialog();
    EXPECT_FALSE(IsFolder(target));
    EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
    EXPECT_TRUE(services.links.empty());
    DeleteFileA("setup.log");
  }
}

// A setup.ini that another program holds open is read as long as that
// program shares reading; one that cannot be read is named with the
// system's reason, not reported as missing.
TEST_F(SilentSetupTest, ADescriptionHeldOpenIsReadOrNamedWithItsCause) {
  DescribeFiles("Count=1\r\n1=tool.exe\r\n");
  const std::string ini = folder.File("package\\setup.ini");
  {
    NewRowServices();
    Package("tool.exe", "MZ tool");
    const winsvc::ScopedHandle editor(CreateFileA(ini.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(editor.IsValid());
    EXPECT_EQ(Run(L"/S"), kSilentDone) << services.failures;
    EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
    RemoveTree(target);
  }
  NewRowServices();
  Package("tool.exe", "MZ tool");
  const winsvc::ScopedHandle alone(CreateFileA(ini.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
  ASSERT_TRUE(alone.IsValid());
  EXPECT_EQ(Run(L"/S"), kSilentIncomplete);
  EXPECT_TRUE(HasLine(std::string(texts::kFailedDescriptionUnreadable) + "：" + ini + Cause(ERROR_SHARING_VIOLATION)))
      << services.failures;
  EXPECT_EQ(services.failures.find(texts::kFailedNoDescription), std::string::npos);
  EXPECT_FALSE(IsFolder(target));
  EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
}

TEST_F(SilentSetupTest, AFailedRunListsItsFailuresInSetupLog) {
  Describe("[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  folder.Write("blocker", "a file where a folder should be");
  folder.Write("outside.txt", "not ours");
  const bool linked = MakeLink(folder.File("package\\setup.log"), folder.File("outside.txt"), false);
  if (!linked) Package("setup.log", "an older log");
  const struct {
    const char* name;
    std::wstring arguments;
  } rows[] = {{"folder given", L"/S /D=" + WideFromSystem(folder.File("blocker\\sub"))}, {"no folder at all", L"/S"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    services = TestServices();
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(Run(row.arguments), kSilentIncomplete);
    EXPECT_EQ(services.logs, 1);
    EXPECT_EQ(services.completions + services.failureBoxes, 0);

    // UTF-8 with its byte order mark: the list as the box would show it.
    const std::string log = folder.Read("package\\setup.log");
    ASSERT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0);
    WCHAR wide[4096] = {};
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, log.c_str() + 3, -1, wide, 4096);
    char bytes[4096] = {};
    WideCharToMultiByte(932, 0, wide, -1, bytes, sizeof bytes, NULL, NULL);
    EXPECT_EQ(std::string(bytes), kReadAs932 + services.failures + "\r\n");
    EXPECT_EQ(services.failures.find(texts::kFailedHeading), 0u);

    // Nothing else beside it: the package holds what it held.
    EXPECT_EQ(PackageNames(), (std::vector<std::string>{"setup.exe", "setup.ini", "setup.log", "tool.exe"}));
    EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
    EXPECT_EQ(folder.Read("outside.txt"), "not ours") << "written through a link";
  }
  EXPECT_NE(services.failures.find(texts::kFailedTargetEmpty), std::string::npos);
}

TEST_F(SilentSetupTest, ACommandLineNotUnderstoodTouchesNothing) {
  Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  const std::wstring lines[] = {L"/S /X", L"/S /D", L"/S /S", L"/SILENT"};
  for (const std::wstring& arguments : lines) {
    int exitCode;
    {
      WindowWatch watch;
      exitCode = Run(arguments);
      EXPECT_EQ(WindowWatch::created, 0);
    }
    EXPECT_EQ(exitCode, kCommandNotUnderstood);
    EXPECT_EQ(PackageNames(), (std::vector<std::string>{"setup.exe", "setup.ini", "tool.exe"}));
    EXPECT_EQ(SortedNames(folder.path()), (std::vector<std::string>{"desktop", "package", "program", "startup"}));
    EXPECT_EQ(services.completions + services.failureBoxes + services.logs, 0);
  }
}

TEST_F(SilentSetupTest, WithoutArgumentsTheDialogRunsAsBefore) {
  Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  // Any argument but a silent line opens it too: a file dropped on the
  // program, a launcher's own switch.
  const std::wstring lines[] = {L"setup.exe", L"\"C:\\some where\\setup.exe\"   ", L"setup.exe /X",
                                L"setup.exe /D=" + WideFromSystem(target),
                                L"setup.exe \"" + WideFromSystem(folder.File("dropped file.txt")) + L"\""};
  for (const std::wstring& line : lines) {
    Clicker::folderText.clear();
    Clicker::button = IDCANCEL;
    SetTimer(NULL, 0, 1, Clicker::Tick);
    int exitCode;
    {
      WindowWatch watch;
      exitCode = RunSetupCommand(GetModuleHandleA(NULL), line.c_str(), &services);
      EXPECT_GT(WindowWatch::created, 0) << "no dialog for " << Narrow(line);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(folder.Exists("target"));
    EXPECT_EQ(services.logs + services.successLogs, 0);
  }
  Clicker::button = IDOK;
  SetTimer(NULL, 0, 1, Clicker::Tick);
  EXPECT_EQ(RunSetupCommand(GetModuleHandleA(NULL), L"setup.exe", &services), 0);
  EXPECT_EQ(services.completions, 1);
  EXPECT_EQ(folder.Read("target\\tool.exe"), "MZ tool");
  EXPECT_EQ(services.logs, 0);
}

// Deployment tools read the numbers themselves, not our names for them.
TEST_F(SilentSetupTest, ExitCodesAreTheNumbersDeploymentToolsRead) {
  Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  folder.Write("blocker", "a file where a folder should be");
  const struct {
    const char* name;
    std::wstring arguments;
    int exitCode;
  } rows[] = {
      {"everything done", L"/S", 0},
      {"a folder it cannot make", L"/S /D=" + WideFromSystem(folder.File("blocker\\sub")), 1},
      {"a switch it does not know", L"/S /Q", 2},
      {"a folder switch without its folder", L"/S /D", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    Package("tool.exe", "MZ tool");
    EXPECT_EQ(Run(row.arguments), row.exitCode) << services.failures;
    RemoveTree(target);
  }
}

// A scheduled task starts in the system folder, a remote command in the
// user's home: setup.exe then takes the package beside itself, its relative
// proposed folder inside it, and a relative /D= against where it was run.
TEST_F(SilentSetupTest, ThePackageBesideSetupExeServesAnyCurrentFolder) {
  const std::string system32 = folder.File("system32");
  const std::string home = folder.File("home");
  const struct {
    const char* name;
    std::string current;  // the current folder
    std::string ownIni;   // a setup.ini of the current folder's own, or none
    std::wstring arguments;
    std::string installed;  // where tool.exe must land, from the package
  } rows[] = {
      {"a system-like folder", system32, "", L"/S", package + "\\Tool"},
      {"the user's home, a relative folder given", home, "", L"/S /D=apps\\Tool", home + "\\apps\\Tool"},
      {"an absolute folder given", home, "", L"/S /D=" + WideFromSystem(target), target},
      // The current folder's own description comes first, with its files.
      {"a description in the current folder", home, "[FILES]\r\nCount=1\r\n1=own.txt\r\n", L"/S /D=apps", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    services.programFolder = W(package + "\\");
    Describe(
        "[APP]\r\nDefaultPath=.\\Tool\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n[DESKTOP]\r\nCount=1\r\n"
        "1=tool.exe\r\n");
    Package("tool.exe", "MZ tool");
    CreateDirectoryA(row.current.c_str(), NULL);
    if (!row.ownIni.empty()) {
      folder.Write("home\\setup.ini", row.ownIni);
      folder.Write("home\\own.txt", "own");
    }
    ASSERT_TRUE(SetCurrentDirectoryA(row.current.c_str()));

    EXPECT_EQ(Run(row.arguments), kSilentDone) << services.failures;
    if (row.ownIni.empty()) {
      EXPECT_EQ(ReadWholeFile(row.installed + "\\tool.exe"), "MZ tool");
      EXPECT_FALSE(folder.Exists("package\\tool.exe"));
      ASSERT_EQ(services.links.size(), 1u);
      EXPECT_EQ(SystemBytes(services.links[0].second), row.installed + "\\tool.exe");
    } else {
      EXPECT_EQ(ReadWholeFile(home + "\\apps\\own.txt"), "own");
      EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
    }
    EXPECT_EQ(LogText(row.current + "\\setup.log"), kReadAs932 + texts::kDoneLog + "\r\n");
    EXPECT_FALSE(folder.Exists("package\\setup.log")) << "the log stays where setup.exe was run";

    SetCurrentDirectoryA(package.c_str());
    for (const std::string& made : {row.current, package + "\\Tool", target}) RemoveTree(made);
  }
}

TEST_F(SilentSetupTest, WithNoDescriptionAnywhereNothingIsMade) {
  Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  const std::string home = folder.File("home");
  CreateDirectoryA(home.c_str(), NULL);
  ASSERT_TRUE(SetCurrentDirectoryA(home.c_str()));
  for (const wchar_t* arguments : {L"/S", L"/S /D=apps"}) {
    SCOPED_TRACE(Narrow(arguments));
    NewRowServices();  // setup.exe's own folder holds no setup.ini
    EXPECT_EQ(Run(arguments), kSilentIncomplete);
    const std::string line = std::string(texts::kFailedNoDescription) + "：" + SystemBytes(services.programFolder);
    EXPECT_EQ(LogText(home + "\\setup.log"), std::string(texts::kFailedHeading) + "\r\n\r\n" + line + "\r\n");
    EXPECT_EQ(SortedNames(home), std::vector<std::string>{"setup.log"});
    EXPECT_FALSE(folder.Exists("target"));
    EXPECT_TRUE(services.links.empty());
    EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
  }
}

// The dialog takes the same package; its proposed folder shows where the
// files will go.
TEST_F(InstallerTest, TheDialogFromAnotherFolderTakesThePackageBesideSetupExe) {
  Describe("[APP]\r\nName=Tool\r\nDefaultPath=.\\Tool\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  services.programFolder = W(package + "\\");
  const std::string home = folder.File("home");
  CreateDirectoryA(home.c_str(), NULL);
  ASSERT_TRUE(SetCurrentDirectoryA(home.c_str()));
  HWND dialog = OpenDialog();
  EXPECT_EQ(WindowText(dialog), "Tool - brannick installer");
  EXPECT_EQ(WindowText(Item(IDC_INSTALL_PATH)), package + "\\Tool");
  EXPECT_TRUE(RunInstall(dialog, services)) << services.failures;
  EXPECT_EQ(folder.Read("package\\Tool\\tool.exe"), "MZ tool");
  EXPECT_TRUE(FolderNames(home).empty());
}

// Each part as Windows names it: a folder typed with a trailing blank or
// full stop is the folder Windows makes without it, and the files go there;
// a part of nothing else is refused before anything is made. Through the
// silent line and the dialog's field alike.
TEST_F(SilentSetupTest, FoldersAreTakenAsWindowsNamesThem) {
  const struct {
    const char* name;
    std::string typed;
    std::string installed;  // empty: refused
  } rows[] = {
      {"a trailing blank", target + " ", target},
      {"trailing blanks and full stops on every part", folder.File("a. \\b .. "), folder.File("a\\b")},
      {"relative to the current folder", "rel\\dir", package + "\\rel\\dir"},
      {"relative, going up", "..\\up", folder.File("up")},
      {"a part of blanks only", folder.File("x\\ \\b"), ""},
      {"a part of full stops only", folder.File("x\\...\\b"), ""},
  };
  for (const auto& row : rows) {
    for (const bool silent : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (silent ? ", silent" : ", dialog"));
      NewRowServices();
      DescribeFiles("Count=1\r\n1=tool.exe\r\n");
      Package("tool.exe", "MZ tool");
      const int exitCode =
          silent ? Run(L"/S /D=" + WideFromSystem(row.typed)) : RunSetupAndPress(services, IDOK, row.typed);
      if (!row.installed.empty()) {
        EXPECT_EQ(exitCode, 0) << services.failures;
        EXPECT_EQ(ReadWholeFile(row.installed + "\\tool.exe"), "MZ tool");
        ASSERT_EQ(services.links.size(), 1u);
        EXPECT_EQ(SystemBytes(services.links[0].second), row.installed + "\\tool.exe");
        RemoveTree(row.installed);
      } else {
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(HasLine(std::string(texts::kFailedTargetBlankPart) + "：" + row.typed)) << services.failures;
        EXPECT_FALSE(folder.Exists("x"));
        EXPECT_TRUE(services.links.empty());
        EXPECT_EQ(folder.Read("package\\tool.exe"), "MZ tool");
      }
      RemoveTree(folder.File("a"));
      DeleteFileA("setup.log");
    }
  }
}

// A folder the system reports made but that is not there has no error code:
// its line must not carry the system's words for success.
TEST_F(SilentSetupTest, AFailureWithoutAnErrorCodeIsNotGivenTheSuccessText) {
  DescribeFiles("Count=1\r\n1=tool.exe\r\n");
  Package("tool.exe", "MZ tool");
  services.createFolder = [](const char16_t*) -> DWORD { return ERROR_SUCCESS; };
  EXPECT_EQ(Run(L"/S"), kSilentIncomplete);
  // The line ends with the folder, no cause after it.
  EXPECT_TRUE(HasLine(std::string(texts::kFailedTargetNotCreated) + "：" + target + "\\\r\n")) << services.failures;
  EXPECT_EQ(services.failures.find(Cause(ERROR_SUCCESS)), std::string::npos) << services.failures;
}

// A shortcut only to a file that was placed or is there already.
TEST_F(SilentSetupTest, ShortcutsLeadOnlyToFilesThatAreThere) {
  const struct {
    const char* name;
    std::string files;
    std::function<void()> arrange;
    bool linked;
  } rows[] = {
      {"placed by the run", "Count=1\r\n1=tool.exe\r\n", [&] { Package("tool.exe", "MZ tool"); }, true},
      {"there already, not listed", "Count=0\r\n",
       [&] {
         CreateDirectoryA(target.c_str(), NULL);
         folder.Write("target\\tool.exe", "MZ old");
       },
       true},
      {"listed but missing from the package", "Count=1\r\n1=tool.exe\r\n", [] {}, false},
      {"the target folder not made", "Count=1\r\n1=tool.exe\r\n",
       [&] {
         Package("tool.exe", "MZ tool");
         folder.Write("target", "a file where the folder should be");
       },
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    DescribeFiles(row.files);
    row.arrange();
    const int exitCode = Run(L"/S");
    EXPECT_EQ(services.links.size(), row.linked ? 1u : 0u);
    if (row.linked) {
      EXPECT_EQ(exitCode, kSilentDone) << services.failures;
    } else {
      EXPECT_EQ(exitCode, kSilentIncomplete);
      EXPECT_TRUE(HasLine(std::string(texts::kFailedLinkNoFile) + "：tool.exe")) << services.failures;
    }
    RemoveTree(target);
    DeleteFileA(target.c_str());
    DeleteFileA("setup.log");
  }
}

// setup.log always tells of the last run: a complete one replaces an older
// failure list, and a current folder that cannot take the log sends it to
// the user's temporary files.
TEST_F(SilentSetupTest, TheLogTellsTheLastRunWhereItCanBeWritten) {
  const std::string temporary = folder.File("temporary");
  CreateDirectoryA(temporary.c_str(), NULL);
  char savedTmp[MAX_PATH] = {};
  char savedTemp[MAX_PATH] = {};
  const bool hadTmp = GetEnvironmentVariableA("TMP", savedTmp, MAX_PATH) > 0;
  const bool hadTemp = GetEnvironmentVariableA("TEMP", savedTemp, MAX_PATH) > 0;
  SetEnvironmentVariableA("TMP", temporary.c_str());
  SetEnvironmentVariableA("TEMP", temporary.c_str());
  const std::string failed = kReadAs932 + texts::kFailedHeading + "\r\n\r\n" + texts::kFailedFileNotMoved +
                             "：tool.exe" + Cause(ERROR_FILE_NOT_FOUND) + "\r\n" + texts::kFailedLinkNoFile +
                             "：tool.exe\r\n";
  const std::string done = kReadAs932 + texts::kDoneLog + "\r\n";
  const struct {
    const char* name;
    bool toolInPackage;
    bool logBlocked;  // a folder stands where setup.log would go
    std::string here, inTemporary;
  } rows[] = {
      {"a failure", false, false, failed, "no log"},
      {"then a success over the old list", true, false, done, "no log"},
      {"a failure where the current folder takes no log", false, true, "no log", failed},
      {"a success there", true, true, "no log", done},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NewRowServices();
    DescribeFiles("Count=1\r\n1=tool.exe\r\n");
    if (row.toolInPackage) Package("tool.exe", "MZ tool");
    if (row.logBlocked) {
      DeleteFileA("setup.log");
      ASSERT_TRUE(CreateDirectoryA("setup.log", NULL));
    }
    Run(L"/S");
    EXPECT_EQ(LogText(package + "\\setup.log"), row.here);
    EXPECT_EQ(LogText(temporary + "\\setup.log"), row.inTemporary);
    if (row.logBlocked) {
      EXPECT_TRUE(IsFolder(package + "\\setup.log"));
    }
    RemoveDirectoryA("setup.log");
    DeleteFileA((temporary + "\\setup.log").c_str());
    RemoveTree(target);
  }
  SetEnvironmentVariableA("TMP", hadTmp ? savedTmp : NULL);
  SetEnvironmentVariableA("TEMP", hadTemp ? savedTemp : NULL);
}

// ---- The shell link writer ---------------------------------------------

class ShellLinkTest : public testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(ShellLinkTest, WritesALinkThatOpensTheTarget) {
  folder.Write("tool.exe", "MZ");
  const std::string link = folder.File("ツール.lnk");
  EXPECT_EQ(winsvc::CreateShellLink(W(link).c_str(), "", W(folder.File("tool.exe")).c_str()), S_OK);
  std::string description = "unset";
  EXPECT_EQ(LinkTarget(link, &description), folder.File("tool.exe"));
  EXPECT_EQ(description, "");

  EXPECT_EQ(winsvc::CreateShellLink(W(folder.File("c.lnk")).c_str(), "説明", W(folder.File("tool.exe")).c_str()), S_OK);
  LinkTarget(folder.File("c.lnk"), &description);
  EXPECT_EQ(description, "説明");
}

TEST_F(ShellLinkTest, LinkPathLimits) {
  const std::string base = folder.path() + "\\";
  ASSERT_LT(base.size(), 200u);
  const std::string exact = base + std::string(259 - base.size() - 4, 'l') + ".lnk";
  ASSERT_EQ(exact.size(), 259u);
  EXPECT_EQ(winsvc::CreateShellLink(W(exact).c_str(), "", W(base).c_str()), S_OK);
  EXPECT_NE(GetFileAttributesA(exact.c_str()), INVALID_FILE_ATTRIBUTES);

  // A folder target with its trailing backslash, as an empty entry gives.
  const std::string toFolder = base + ".lnk";
  EXPECT_EQ(winsvc::CreateShellLink(W(toFolder).c_str(), "", W(base).c_str()), S_OK);
  EXPECT_EQ(LinkTarget(toFolder).rfind(folder.path(), 0), 0u);

  const std::string tooLong = base + std::string(260 - base.size() - 4, 'l') + ".lnk";
  EXPECT_TRUE(FAILED(winsvc::CreateShellLink(W(tooLong).c_str(), "", W(base).c_str())));
  // The failure's own HRESULT, the cause the failure line gives.
  EXPECT_EQ(winsvc::CreateShellLink(W(folder.File("missing\\x.lnk")).c_str(), "", W(base).c_str()),
            HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  // COM is left as it was found: a second call works, and so does the caller's own.
  EXPECT_EQ(winsvc::CreateShellLink(W(folder.File("again.lnk")).c_str(), "", W(base).c_str()), S_OK);
  EXPECT_EQ(CoInitialize(NULL), S_OK);
  CoUninitialize();
}

// ---- Files -------------------------------------------------------------

TEST(SameFile, RecognisesOneFileByAnySpelling) {
  TempFolder folder;
  folder.Write("a.txt", "same");
  folder.Write("b.txt", "same");
  CreateDirectoryA(folder.File("sub").c_str(), NULL);
  const std::string a = folder.File("a.txt");
  char shortName[MAX_PATH] = {};
  GetShortPathNameA(a.c_str(), shortName, sizeof shortName);
  const struct {
    std::string first, second;
    files::Sameness same;
  } cases[] = {
      {a, a, files::FILES_SAME},
      {a, folder.File("A.TXT"), files::FILES_SAME},
      {a, folder.File("sub\\..\\a.txt"), files::FILES_SAME},
      {a, folder.File(".\\a.txt"), files::FILES_SAME},
      {a, shortName, files::FILES_SAME},
      {a, folder.File("b.txt"), files::FILES_DIFFERENT},  // same bytes, another file
      // Nothing under a name is no other file.
      {a, folder.File("missing.txt"), files::FILES_DIFFERENT},
      {folder.File("missing.txt"), a, files::FILES_DIFFERENT},
      {folder.File("missing.txt"), folder.File("missing.txt"), files::FILES_DIFFERENT},
      {a, folder.File("no-folder\\a.txt"), files::FILES_DIFFERENT},
      // A name that cannot be opened may still be the file.
      {a, folder.File("a.txt:<>"), files::FILES_UNKNOWN},
      {folder.File("sub"), folder.File("SUB\\"), files::FILES_SAME},
  };
  for (const auto& c : cases)
    EXPECT_EQ(winsvc::CompareFiles(W(c.first).c_str(), W(c.second).c_str()), c.same) << c.second;

  HANDLE held = CreateFileA(a.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(winsvc::CompareFiles(W(a).c_str(), W(folder.File("A.txt")).c_str()), files::FILES_SAME)
      << "a file held open is still known";
  CloseHandle(held);
}

// ---- The replacement under a temporary name -------------------------------

// Stands in for what is written under the temporary name: the names it was
// given, each call's answer in turn, and the bytes it leaves there first.
class ScriptedContent : public winsvc::TemporaryContent {
 public:
  struct Step {
    DWORD answer;
    const char* bytes;  // written under the name first; null writes nothing
  };
  explicit ScriptedContent(std::vector<Step> steps) : steps_(std::move(steps)) {}
  DWORD Write(const wchar_t* temporary) override {
    names.push_back(SystemBytes(temporary));
    const Step step = names.size() <= steps_.size() ? steps_[names.size() - 1] : Step{0, "new"};
    if (step.bytes) {
      HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
      if (file == INVALID_HANDLE_VALUE) return GetLastError();
      DWORD written = 0;
      WriteFile(file, step.bytes, lstrlenA(step.bytes), &written, NULL);
      CloseHandle(file);
    }
    return step.answer;
  }
  std::vector<std::string> names;

 private:
  std::vector<Step> steps_;
};

TEST(ReplaceWith, AFailureLeavesTheOldFileAndNoTemporaryOfOurs) {
  const struct {
    const char* name;
    std::vector<ScriptedContent::Step> steps;
    DWORD expected;
    size_t namesTried;
    bool othersFile;  // the first name was taken by a file that is not ours
  } rows[] = {
      {"a copy that fails half written", {{ERROR_DISK_FULL, "ha"}}, ERROR_DISK_FULL, 1, false},
      {"a copy that fails before writing", {{ERROR_ACCESS_DENIED, NULL}}, ERROR_ACCESS_DENIED, 1, false},
      // Another program's file under the name is passed over, never removed.
      {"a taken name, then success", {{ERROR_FILE_EXISTS, "theirs"}, {0, "new"}}, 0, 2, true},
      {"a taken name, then a failure",
       {{ERROR_ALREADY_EXISTS, "theirs"}, {ERROR_DISK_FULL, "ha"}},
       ERROR_DISK_FULL,
       2,
       true},
      {"every name taken", std::vector<ScriptedContent::Step>(16, ScriptedContent::Step{ERROR_FILE_EXISTS, NULL}),
       ERROR_FILE_EXISTS, 16, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.Write("tool.exe", "old");
    ScriptedContent content(row.steps);
    EXPECT_EQ(winsvc::ReplaceWith(W(folder.File("tool.exe")).c_str(), content), row.expected);
    ASSERT_EQ(content.names.size(), row.namesTried);
    // Each try takes a name of its own, beside the destination.
    std::vector<std::string> distinct = content.names;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (const std::string& name : content.names) EXPECT_EQ(name.rfind(folder.path() + "\\~mv", 0), 0u) << name;

    EXPECT_EQ(folder.Read("tool.exe"), row.expected == 0 ? "new" : "old");
    std::vector<std::string> left = SortedNames(folder.path());
    std::vector<std::string> expected = {"tool.exe"};
    if (row.othersFile) expected.push_back(content.names[0].substr(folder.path().size() + 1));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
  }
}

// A copy written into the old file would leave it half old, half new when it
// fails; the new file is another file, renamed over the old one.
TEST(ReplaceWith, TheCopyIsMadeBesideTheOldFileNeverOverIt) {
  TempFolder folder;
  folder.Write("source.exe", "MZ new");
  const std::string destination = folder.File("tool.exe");
  const auto identity = [&destination] {
    HANDLE file = CreateFileA(destination.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, 0, NULL);
    BY_HANDLE_FILE_INFORMATION information = {};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  };
  for (const char* old : {"MZ old", "MZ an old file longer than the new one"}) {
    SCOPED_TRACE(old);
    folder.Write("tool.exe", old);
    const ULONGLONG before = identity();
    EXPECT_EQ(winsvc::ReplaceWithCopy(W(folder.File("source.exe")).c_str(), W(destination).c_str()), 0u);
    EXPECT_NE(identity(), before);
    EXPECT_EQ(folder.Read("tool.exe"), "MZ new");
    EXPECT_EQ(folder.Read("source.exe"), "MZ new");
    EXPECT_EQ(SortedNames(folder.path()), (std::vector<std::string>{"source.exe", "tool.exe"}));
  }
}

// The copy takes the source's attributes; a read-only one still reaches the
// disk before the rename.
// True when a read-only file opens for writing: Wine run as root, whose
// opens the file system's permissions do not stop.
bool ReadOnlyOpensForWriting(const TempFolder& folder) {
  folder.Write("probe", "x");
  SetFileAttributesA(folder.File("probe").c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE file = CreateFileA(folder.File("probe").c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  const bool opened = file != INVALID_HANDLE_VALUE;
  if (opened) CloseHandle(file);
  SetFileAttributesA(folder.File("probe").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(folder.File("probe").c_str());
  return opened;
}

// The copy of a read-only source is read-only too, which refuses the write
// access the flush needs: the attribute is set aside for the flush alone.
// Where the system opens such a file for writing anyway, the test would pass
// with the flush refused, and says so rather than passing.
TEST(ReplaceWith, AReadOnlySourceIsCopiedWhole) {
  TempFolder folder;
  if (ReadOnlyOpensForWriting(folder))
    GTEST_SKIP() << "a read-only file opens for writing here (Wine run as root): run as an ordinary user";
  folder.Write("source.exe", "MZ new");
  SetFileAttributesA(folder.File("source.exe").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(winsvc::ReplaceWithCopy(W(folder.File("source.exe")).c_str(), W(folder.File("tool.exe")).c_str()), 0u);
  EXPECT_EQ(folder.Read("tool.exe"), "MZ new");
  EXPECT_EQ(SortedNames(folder.path()), (std::vector<std::string>{"source.exe", "tool.exe"}));
  SetFileAttributesA(folder.File("source.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(folder.File("tool.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// An interrupted run leaves its temporary copy; the next run in that folder
// removes it, and only what has exactly the name of one.
TEST(ReplaceWith, RemovesTemporariesAnInterruptedRunLeftAndNothingElse) {
  TempFolder folder;
  const char* ours[] = {"~mv0A1F", "~mvBEEF", "~mv0000"};
  const char* notOurs[] = {"~mv0a1f.txt", "~mv12345", "~mv12", "~mv12G4", "~mvABCD.txt", "x~mv1234", "~mv", "~mvabcd"};
  for (const char* name : ours) folder.Write(name, "left");
  SetFileAttributesA(folder.File("~mvBEEF").c_str(), FILE_ATTRIBUTE_READONLY);  // a read-only source's copy
  for (const char* name : notOurs) folder.Write(name, "theirs");
  CreateDirectoryA(folder.File("~mv7777").c_str(), NULL);
  CreateDirectoryA(folder.File("sub").c_str(), NULL);
  folder.Write("sub\\~mv1111", "another folder's");
  folder.Write("source.exe", "MZ new");

  EXPECT_EQ(winsvc::ReplaceWithCopy(W(folder.File("source.exe")).c_str(), W(folder.File("tool.exe")).c_str()), 0u);
  for (const char* name : ours) EXPECT_FALSE(folder.Exists(name)) << name;
  for (const char* name : notOurs) EXPECT_EQ(folder.Read(name), "theirs") << name;
  EXPECT_TRUE(IsFolder(folder.File("~mv7777")));
  EXPECT_EQ(folder.Read("sub\\~mv1111"), "another folder's");
  EXPECT_EQ(folder.Read("tool.exe"), "MZ new");

  // setup.log's replacement clears its folder the same way.
  folder.Write("~mvC0DE", "left");
  EXPECT_TRUE(winsvc::ReplaceWithBytes(W(folder.File("setup.log")).c_str(), "log", 3));
  EXPECT_FALSE(folder.Exists("~mvC0DE"));
  EXPECT_EQ(folder.Read("setup.log"), "log");
}

// Only a name surrogate can lead elsewhere: Wine shows folder links and
// mounted volumes as reparse points with no tag to read, and they count.
TEST(Links, AFolderLinkIsOneAndAPlainFileOrFolderIsNot) {
  TempFolder folder;
  CreateDirectoryA(folder.File("real").c_str(), NULL);
  folder.Write("real\\x.txt", "x");
  EXPECT_FALSE(winsvc::IsLink(W(folder.File("real")).c_str()));
  EXPECT_FALSE(winsvc::IsLink(W(folder.File("real\\x.txt")).c_str()));
  EXPECT_FALSE(winsvc::IsLink(W(folder.File("missing")).c_str()));
  if (!MakeLink(folder.File("link"), folder.File("real"), true))
    GTEST_SKIP() << "this system lets the test make no link";
  EXPECT_TRUE(winsvc::IsLink(W(folder.File("link")).c_str()));
  EXPECT_FALSE(winsvc::IsLink(W(folder.File("link\\x.txt")).c_str()));
}

// The extension rule of the shortcut names must cut as the shell's own does.
TEST(ShortcutName, ExtensionIsCutLikeTheShell) {
  const wchar_t* names[] = {L"tool.exe", L"readme",      L"a.b.c",      L".hidden", L"tool.",          L"a.b c",
                            L"a b.c",    L"dir.x\\file", L"dir\\f.txt", L"",        L"ソフト.exe",     L"ソ.x",
                            L"x.ソ",     L"a..b",        L"a. b",       L"表.ｿ",    L"Ren\u00e9e.exe", L"\U0002000B.x"};
  for (const wchar_t* name : names) {
    wchar_t ours[MAX_PATH] = {};
    wchar_t shell[MAX_PATH] = {};
    lstrcpyW(ours, name);
    lstrcpyW(shell, name);
    install::RemoveLastExtension(AsUtf16(ours));
    PathRemoveExtensionW(shell);
    EXPECT_STREQ(ours, shell) << Narrow(name);
  }
}

}  // namespace
