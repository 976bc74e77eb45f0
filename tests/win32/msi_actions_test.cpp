// The package's custom action knows the running tray program by its frame:
// the caption and a class of the framework, as start-up creates it. The
// frame's class name is the framework's, so these tests make the windows
// through the framework, not with a name of their own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "framework/framework.h"
#include "installer/msi/close_running.h"
#include "scheduler/core/texts.h"

namespace {

void DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// A top-level window of the framework with the frame's class properties
// and styles; only its caption varies.
class FrameworkWindow : public CWnd {
 public:
  explicit FrameworkWindow(const char* caption) {
    const char* className =
        AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                            ::LoadIconA(nullptr, IDI_APPLICATION));
    CreateEx(WS_EX_TOOLWINDOW, className, caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
             CW_USEDEFAULT, nullptr, nullptr);
  }
};

// A window of a system class, captioned as given.
struct SystemWindow {
  SystemWindow(const char* className, const char* caption)
      : hwnd(::CreateWindowExA(0, className, caption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
  ~SystemWindow() {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  HWND hwnd;
};

TEST(CloseRunning, KnowsTheFrameByItsCaptionAndItsFrameworkClass) {
  FrameworkWindow frame(texts::kAppTitle);
  ASSERT_NE(frame.m_hWnd, nullptr);
  EXPECT_TRUE(msi_actions::IsMorvalenFrame(frame.m_hWnd));

  struct Case {
    const char* className;  // null: the framework's
    const char* caption;
  };
  // The program's message boxes bear the title too, in the dialog class.
  // clang-format off
  const Case others[] = {
      {nullptr, "Morvalen - Error"}, {nullptr, "Morvalen2"}, {nullptr, "Morvale"}, {nullptr, ""},
      {nullptr, "morvalen"},         {"#32770", "Morvalen"}, {"STATIC", "Morvalen"},
  };
  // clang-format on
  for (const Case& other : others) {
    SCOPED_TRACE(std::string(other.className ? other.className : "framework") + " \"" + other.caption + "\"");
    if (other.className == nullptr) {
      FrameworkWindow window(other.caption);
      ASSERT_NE(window.m_hWnd, nullptr);
      EXPECT_FALSE(msi_actions::IsMorvalenFrame(window.m_hWnd));
    } else {
      SystemWindow window(other.className, other.caption);
      ASSERT_NE(window.hwnd, nullptr);
      EXPECT_FALSE(msi_actions::IsMorvalenFrame(window.hwnd));
    }
  }
  DrainQueue();
}

TEST(CloseRunning, ClosesTheFrameAndLeavesOtherWindowsOfTheTitle) {
  FrameworkWindow* frame = new FrameworkWindow(texts::kAppTitle);
  const HWND frameWindow = frame->m_hWnd;
  ASSERT_NE(frameWindow, nullptr);
  SystemWindow box("#32770", texts::kAppTitle);

  // No wait: the frame's process is this one, which goes on.
  EXPECT_EQ(msi_actions::CloseMorvalenFrames(0), 1);
  DrainQueue();
  // The close was posted, not sent, and the default close destroyed it.
  EXPECT_FALSE(::IsWindow(frameWindow));
  EXPECT_TRUE(::IsWindow(box.hwnd));
  delete frame;
}

// The frame of another process, which ends a set time after its frame is
// closed, as a copy does that leaves a dialog first: a copy of this test
// program that runs only the test below.
const char kLingerVariable[] = "MORVALEN_TEST_FRAME_LINGER_MS";

TEST(CloseRunningFrameProcess, DISABLED_EndsAfterItsFrameIsClosed) {
  char linger[16] = {};
  if (::GetEnvironmentVariableA(kLingerVariable, linger, sizeof linger) == 0)
    GTEST_SKIP() << "runs only as a frame process of the test below";
  FrameworkWindow frame(texts::kAppTitle);
  ASSERT_NE(frame.m_hWnd, nullptr);
  MSG msg;
  while (::IsWindow(frame.m_hWnd) && ::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
  ::Sleep(std::atoi(linger));
}

// A copy of this program running the frame above; one still running when the
// case ends is ended with it, so that no frame outlives its test.
class FrameProcess {
 public:
  explicit FrameProcess(int lingerMilliseconds) {
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, program, sizeof program);
    std::string command =
        std::string("\"") + program + "\" --gtest_also_run_disabled_tests --gtest_filter=CloseRunningFrameProcess.*";
    ::SetEnvironmentVariableA(kLingerVariable, std::to_string(lingerMilliseconds).c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
      process_ = started.hProcess;
      ::CloseHandle(started.hThread);
    }
    ::SetEnvironmentVariableA(kLingerVariable, nullptr);
  }
  ~FrameProcess() {
    if (process_ == nullptr) return;
    if (!Ended()) ::TerminateProcess(process_, 1);
    ::CloseHandle(process_);
  }
  FrameProcess(const FrameProcess&) = delete;
  FrameProcess& operator=(const FrameProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  bool Ended() const { return ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

 private:
  HANDLE process_ = nullptr;
};

BOOL CALLBACK CountFrame(HWND window, LPARAM count) {
  if (msi_actions::IsMorvalenFrame(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int FramesOnTheDesktop() {
  int count = 0;
  ::EnumWindows(CountFrame, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Every copy that is asked may hold the file: the close returns only when
// all have ended, whichever takes longer and in whatever order they are met.
TEST(CloseRunning, WaitsForEveryFramesProcessToEnd) {
  const int lingers[][2] = {{0, 1500}, {1500, 0}};
  for (const auto& linger : lingers) {
    SCOPED_TRACE("lingering " + std::to_string(linger[0]) + " and " + std::to_string(linger[1]) + " ms");
    FrameProcess first(linger[0]);
    FrameProcess second(linger[1]);
    ASSERT_TRUE(first.Started() && second.Started());
    // Until both copies have made their frames; not a measure of time.
    for (int i = 0; i < 600 && FramesOnTheDesktop() < 2; ++i) ::Sleep(50);
    ASSERT_EQ(FramesOnTheDesktop(), 2);

    EXPECT_EQ(msi_actions::CloseMorvalenFrames(60000), 2);
    EXPECT_TRUE(first.Ended());
    EXPECT_TRUE(second.Ended());
  }
}

TEST(CloseRunning, WithoutAFrameAsksNoneAndReturnsAtOnce) {
  SystemWindow box("#32770", texts::kAppTitle);
  EXPECT_EQ(msi_actions::CloseMorvalenFrames(INFINITE), 0);
  EXPECT_TRUE(::IsWindow(box.hwnd));
}

}  // namespace
