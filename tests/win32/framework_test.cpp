/*
 * Drives the window framework through real windows, menus, dialogs and message boxes on the test's
 * own thread, and checks results against what Windows itself reports. Handlers either return
 * telling numbers or append to a log, so a test can compare which object took a message and in
 * what order. Frames come from new and are freed by the framework when their window goes, so tests
 * keep copies of the handles they check afterwards. Modal calls block, so the script that answers
 * them is set up before they start.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "tests/win32/modal_script.h"

namespace {

// Every window test removes what it leaves in the thread's queue, so that a
// main window's WM_QUIT cannot end a later test's modal loop.
void DrainQueue() {
  MSG msg;
  // The null window and the 0, 0 range take in posted messages for the whole thread, thread
  // messages included. Unlike GetMessage, PeekMessage also returns nonzero for WM_QUIT, so the
  // loop carries on past it. Messages are dropped here, not dispatched.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Neither map below has an entry for kUnmapped, so it must fall through both of them to default
// processing, which answers 0.
const UINT kFirst = WM_APP + 1, kSecond = WM_APP + 2, kUnmapped = WM_APP + 3;

// Each handler returns its own value, so the result of SendMessage shows which entry ran.
class BaseWindow : public CWnd {
 public:
  BOOL Create() { return CreateEx(0, AfxRegisterWndClass(0), "base", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr); }

 protected:
  LRESULT OnFirst(WPARAM, LPARAM) { return 1; }
  // The sum shows that both arguments arrive: 3 and 4 give 7.
  LRESULT OnSecond(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
  ON_MESSAGE(kFirst, OnFirst)
  ON_MESSAGE(kSecond, OnSecond)
END_MESSAGE_MAP()

class DerivedWindow : public BaseWindow {
 protected:
  LRESULT OnFirst(WPARAM, LPARAM) { return 10; }
  // Two entries for one message: the first in the table wins.
  LRESULT OnFirstAgain(WPARAM, LPARAM) { return 20; }
  DECLARE_MESSAGE_MAP()
};

// Naming BaseWindow here links the two maps. kSecond has no entry in this one, so the search goes
// on to the base's, while kFirst stops at 10 and reaches neither 20 nor the base's 1.
BEGIN_MESSAGE_MAP(DerivedWindow, BaseWindow)
  ON_MESSAGE(kFirst, OnFirst)
  ON_MESSAGE(kFirst, OnFirstAgain)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesComeFirstThenTheBaseThenDefaultProcessing) {
  DerivedWindow window;
  ASSERT_TRUE(window.Create());
  EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
  EXPECT_EQ(window.SendMessage(kFirst), 10);
  EXPECT_EQ(window.SendMessage(kSecond, 3, 4), 7) << "the base's entry, with its arguments";
  EXPECT_EQ(window.SendMessage(kUnmapped, 3, 4), 0);
  EXPECT_TRUE(IsWindowUnicode(window.m_hWnd)) << "messages carry UTF-16";
  wchar_t text[16] = {};
  // WM_GETTEXT takes the buffer size in characters and returns the length without the terminator,
  // hence 4 for "base".
  EXPECT_EQ(window.SendMessage(WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, L"base") << "what no entry takes goes to DefWindowProc";

  BaseWindow base;
  ASSERT_TRUE(base.Create());
  EXPECT_EQ(base.SendMessage(kFirst), 1);
}

TEST(MessageMap, AStackWindowIsDestroyedWithItsObject) {
  HWND hwnd;
  {
    BaseWindow window;
    ASSERT_TRUE(window.Create());
    // Copied out because the object, and its m_hWnd with it, is gone when the scope ends.
    hwnd = window.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

// The application object and a frame that log what reaches them.
std::vector<std::string> g_log;

// The identifiers are crossed with LoggingFrame's: here 100 is a command and 101 an update, there
// 101 is the command and 100 the update. Each object thus has to let one of each kind pass or be
// passed.
class LoggingApp : public CWinApp {
 protected:
  void OnAppCommand() { g_log.push_back("app 100"); }
  void OnUpdateApp(CCmdUI* ui) {
    g_log.push_back("app update 101");
    ui->SetCheck(0);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoggingApp, CWinApp)
  ON_COMMAND(100, OnAppCommand)
  ON_UPDATE_COMMAND_UI(101, OnUpdateApp)
END_MESSAGE_MAP()

class LoggingFrame : public CFrameWnd {
 public:
  explicit LoggingFrame(int createResult = 0) : createResult_(createResult) {}
  // The log is the only trace of the deletion, since no test deletes a frame itself. g_log is a
  // global and so outlives every frame.
  ~LoggingFrame() override { g_log.push_back("frame freed"); }
  BOOL Create() {
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                    AfxGetAppName(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    nullptr, nullptr);
  }
  bool watch = true;

 protected:
  int OnCreate(LPCREATESTRUCTA) {
    g_log.push_back("create");
    // Default processing runs first, and its refusal is passed on. Otherwise createResult_
    // decides: 0 lets creation go on, and -1 makes CreateEx fail.
    if (Default() == -1) return -1;
    return createResult_;
  }
  void OnClose() {
    // Logged before the base call, because closing ends in the frame being freed. No member may be
    // used after that call.
    g_log.push_back("close");
    CFrameWnd::OnClose();
  }
  void OnFrameCommand() { g_log.push_back("frame 101"); }
  void OnUpdateFrame(CCmdUI* ui) { ui->SetCheck(watch ? 1 : 0); }
  DECLARE_MESSAGE_MAP()

 private:
  int createResult_;
};

BEGIN_MESSAGE_MAP(LoggingFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND(101, OnFrameCommand)
  ON_UPDATE_COMMAND_UI(100, OnUpdateFrame)
END_MESSAGE_MAP()

class FrameTest : public testing::Test {
 protected:
  // The log outlives each test. Without this, the "frame freed" written during one test's TearDown
  // would head the next test's log.
  void SetUp() override { g_log.clear(); }
  void TearDown() override {
    // The pointer is null again once a frame has been freed, so only a frame that is still alive
    // is destroyed here. The queue is drained afterwards, since destroying the main window is what
    // leaves WM_QUIT in it.
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    DrainQueue();
  }
  LoggingApp app;
};

TEST_F(FrameTest, TakesTheTitleFromItsStringResource) {
  EXPECT_STREQ(app.m_pszAppName, "Framework Test");
  EXPECT_STREQ(AfxGetAppName(), "Framework Test");
  // A name given to the constructor takes the place of the string resource.
  CWinApp named("Named");
  EXPECT_STREQ(AfxGetApp()->m_pszAppName, "Named") << "the newest application object is the program's";
}

TEST_F(FrameTest, CommandsGoToTheFrameThenTheApplication) {
  LoggingFrame* frame = new LoggingFrame;
  app.m_pMainWnd = frame;
  ASSERT_TRUE(frame->Create());
  // 100 must pass the frame, whose only entry for it is an update handler, and reach the
  // application. 101 stops at the frame, and 102 has no entry anywhere and leaves nothing in the
  // log.
  for (UINT id : {100u, 101u, 102u}) frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create", "app 100", "frame 101"}));
}

TEST_F(FrameTest, ExitClosesTheMainWindowEndsTheLoopAndFreesTheFrame) {
  LoggingFrame* frame = new LoggingFrame;
  app.m_pMainWnd = frame;
  ASSERT_TRUE(frame->Create());
  const HWND hwnd = frame->m_hWnd;
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  // Posted rather than sent, so that Run's own loop dispatches the command.
  PostMessageA(hwnd, WM_COMMAND, ID_APP_EXIT, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create", "close", "frame freed"}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameTest, AFailedCreationFreesTheFrameAndClearsTheMainWindow) {
  LoggingFrame* frame = new LoggingFrame(-1);
  app.m_pMainWnd = frame;
  // The frame is already freed when Create returns, so only the log and the application may be
  // looked at from here on. No "close" is logged, because the window never came to be.
  EXPECT_FALSE(frame->Create());
  EXPECT_EQ(g_log, (std::vector<std::string>{"create", "frame freed"}));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameTest, UpdateHandlersSetTheChecksBeforeAPopupShows) {
  LoggingFrame* frame = new LoggingFrame;
  app.m_pMainWnd = frame;
  ASSERT_TRUE(frame->Create());
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(200));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(menu.GetSubMenu(0), popup) << "one view per popup";
  EXPECT_EQ(menu.GetSubMenu(1), nullptr);
  // Going from true to false shows that the handler clears a check as well as setting it.
  for (bool watch : {true, false}) {
    g_log.clear();
    frame->watch = watch;
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), MAKELPARAM(0, FALSE));
    EXPECT_EQ((popup->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED) != 0, watch) << "frame's handler";
    EXPECT_EQ(popup->GetMenuState(2, MF_BYPOSITION) & MF_CHECKED, 0u) << "the application's handler";
    // The frame's update handler logs nothing, so a single entry means that the application's
    // handler ran exactly once for the popup.
    EXPECT_EQ(g_log, (std::vector<std::string>{"app update 101"})) << "separators and nested popups are skipped";
  }
  // The system menu is not the program's.
  frame->watch = true;
  // The high word marks the window menu. The loop's last pass left the item unchecked and watch is
  // now true, so a handler that ran by mistake would show as a check.
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), MAKELPARAM(0, TRUE));
  EXPECT_EQ(popup->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, 0u);

  const HMENU popupHandle = popup->m_hMenu;
  const HMENU menuHandle = menu.m_hMenu;
  // The popup goes first: destroying a menu destroys its submenus too, so in the other order this
  // call would find nothing left to destroy.
  EXPECT_TRUE(popup->DestroyMenu());
  EXPECT_TRUE(menu.DestroyMenu());
  EXPECT_EQ(menu.m_hMenu, nullptr);
  EXPECT_FALSE(IsMenu(popupHandle));
  EXPECT_FALSE(IsMenu(menuHandle));
}

TEST_F(FrameTest, MessageBoxesAreCaptionedWithTheTitleAndOwnedByTheMainWindow) {
  LoggingFrame* frame = new LoggingFrame;
  app.m_pMainWnd = frame;
  ASSERT_TRUE(frame->Create());
  for (UINT answer : {IDOK, IDCANCEL}) {
    ThreadDialog box = {};
    ModalScript script;
    // Arranged before Run, since AfxMessageBox does not return until the box is answered. The same
    // step fills box with what the box showed.
    script.Then(AnswerBox(answer, &box));
    EXPECT_EQ(script.Run([] { return static_cast<INT_PTR>(AfxMessageBox("question", MB_OKCANCEL)); }),
              static_cast<INT_PTR>(answer));
    EXPECT_EQ(box.caption, "Framework Test");
    EXPECT_EQ(box.text, "question");
    EXPECT_EQ(box.owner, frame->m_hWnd);
  }
}

TEST(RegisterWndClass, OneClassPerSetOfProperties) {
  // Copied into strings so that the comparison does not depend on where the function keeps the
  // name it returns.
  const std::string plain = AfxRegisterWndClass(0);
  const std::string again = AfxRegisterWndClass(0);
  const std::string arrow = AfxRegisterWndClass(0, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(plain, again);
  EXPECT_NE(plain, arrow);
  // Asked in UTF-16, a Unicode class gives its own procedure back.
  WNDCLASSW wc = {};
  // Widening byte by byte holds only while the class name is ASCII.
  const std::wstring wide(arrow.begin(), arrow.end());
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), wide.c_str(), &wc));
  EXPECT_EQ(wc.lpfnWndProc, FrameworkWindowProc);
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
}

// Each override records itself before calling the base, so calls shows the order in which the base
// class drives them.
class ListDialog : public CDialog {
 public:
  ListDialog() : CDialog(300) {}
  CComboBox combo;
  std::vector<std::string> calls;
  int endWith = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    calls.push_back(dx->m_bSaveAndValidate ? "exchange save" : "exchange load");
    // Runs in both directions. The load pass ties combo to control 310, which is why the test can
    // use combo while the dialog is open.
    DDX_Control(dx, 310, combo);
  }
  BOOL OnInitDialog() override {
    // Logged first because the base's OnInitDialog performs the load exchange, so "init" comes
    // before "exchange load".
    calls.push_back("init");
    return CDialog::OnInitDialog();
  }
  void OnOK() override {
    // The save exchange happens inside the base call, so "ok" precedes it. Cancelling makes no
    // exchange.
    calls.push_back("ok");
    CDialog::OnOK();
  }
  void OnCancel() override {
    calls.push_back("cancel");
    CDialog::OnCancel();
  }
  // A handler that hands its message on: the dialog manager still does its
  // default work (here, answering the key code query of the combo box).
  LRESULT OnEnd(WPARAM, LPARAM) {
    EndDialog(endWith);
    return 0;
  }
  LRESULT OnDefault(WPARAM, LPARAM) { return Default(); }
  DECLARE_MESSAGE_MAP()
};

const UINT kEnd = WM_APP + 10, kDefault = WM_APP + 11;

BEGIN_MESSAGE_MAP(ListDialog, CDialog)
  ON_MESSAGE(kEnd, OnEnd)
  ON_MESSAGE(kDefault, OnDefault)
END_MESSAGE_MAP()

TEST(Dialog, RunsModallyFilledFromItsInitialisationData) {
  const struct {
    const char* way;
    DialogInput input;
    INT_PTR result;
    const char* handler;
  } ways[] = {{"OK", kClickOk, IDOK, "ok"},
              {"Cancel", kClickCancel, IDCANCEL, "cancel"},
              {"close box", {0, WM_CLOSE, 0}, IDCANCEL, "cancel"}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    ListDialog dialog;
    std::vector<std::string> entries;
    std::string list;
    // Runs while the dialog is open and copies what it sees into locals, because the controls are
    // gone once LookAndClose returns.
    const auto look = [&](HWND hwnd) {
      EXPECT_TRUE(IsWindowUnicode(hwnd));
      EXPECT_EQ(dialog.combo.m_hWnd, GetDlgItem(hwnd, 310));
      for (int i = 0; i < dialog.combo.GetCount(); ++i) {
        wchar_t text[16] = {};
        // CB_GETLBTEXT is given no buffer size, so entries in the template's data must stay under
        // 16 characters.
        SendMessageW(dialog.combo.m_hWnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(std::string(text, text + wcslen(text)));
      }
      wchar_t text[16] = {};
      SendDlgItemMessageW(hwnd, 311, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
      list = std::string(text, text + wcslen(text));
      EXPECT_EQ(dialog.SendMessage(kDefault), 0);
    };
    EXPECT_EQ(LookAndClose(dialog, look, way.input), way.result);
    EXPECT_EQ(entries, (std::vector<std::string>{"alpha", "beta"})) << "in the order of the data";
    EXPECT_EQ(list, "list");
    std::vector<std::string> expected = {"init", "exchange load", way.handler};
    if (way.result == IDOK) expected.push_back("exchange save");
    EXPECT_EQ(dialog.calls, expected);
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "detached once the dialog is gone";
  }
  ListDialog custom;
  // 42 is neither IDOK nor IDCANCEL, so it can only have come through EndDialog.
  custom.endWith = 42;
  ModalScript script;
  // The address of m_hWnd is passed, not its value, because the handle is still null until DoModal
  // creates the window.
  script.Then(Post(&custom.m_hWnd, {0, kEnd, 0}));
  EXPECT_EQ(script.Run([&] { return custom.DoModal(); }), 42);

  CDialog missing(999);
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST(DlgInitData, StopsAtMalformedEntries) {
  const BYTE good[] = {1, 0, 3, 4, 3, 0, 0, 0, 'a', 'b', 0, 2, 0, 1, 4, 1, 0, 0, 0, 0, 0, 0};
  // Each row offers only the first size bytes. Entries before a cut are still visited, so "no
  // terminator" delivers both and yet returns false: a caller has to check the result as well as
  // the entries.
  const struct {
    const char* name;
    DWORD size;
    bool complete;
    size_t visited;
  } cases[] = {{"whole", sizeof good, true, 2},
               {"empty", 0, false, 0},
               {"no terminator", sizeof good - 2, false, 2},
               {"cut inside the second entry's text", 19, false, 1},
               {"cut inside the second entry's header", 14, false, 1},
               {"terminator only", 2, true, 0}};
  for (const auto& c : cases) {
    std::vector<WORD> ids;
    std::vector<DWORD> lengths;
    const BYTE* data = good;
    BYTE terminator[2] = {0, 0};
    // No prefix of good is a bare terminator, so this row reads its own buffer. It is picked by
    // name, and renaming the row would break it.
    if (std::string(c.name) == "terminator only") data = terminator;
    const bool complete = framework::ForEachDlgInitEntry(data, c.size, [&](WORD id, WORD, const BYTE*, DWORD length) {
      ids.push_back(id);
      lengths.push_back(length);
    });
    EXPECT_EQ(complete, c.complete) << c.name;
    EXPECT_EQ(ids.size(), c.visited) << c.name;
  }
  // A length that runs past the end is refused, not read.
  const BYTE huge[] = {1, 0, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
  size_t visited = 0;
  EXPECT_FALSE(framework::ForEachDlgInitEntry(huge, sizeof huge, [&](WORD, WORD, const BYTE*, DWORD) { ++visited; }));
  EXPECT_EQ(visited, 0u);
}

}  // namespace
