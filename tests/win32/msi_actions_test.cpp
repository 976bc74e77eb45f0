// The package's custom action knows the running tray program by its frame:
// the caption and a class of the framework, as start-up creates it. The
// frame's class name is the framework's, so these tests make the windows
// through the framework, not with a name of their own.
#include <gtest/gtest.h>
#include <windows.h>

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

TEST(CloseRunning, WithoutAFrameAsksNoneAndReturnsAtOnce) {
  SystemWindow box("#32770", texts::kAppTitle);
  EXPECT_EQ(msi_actions::CloseMorvalenFrames(INFINITE), 0);
  EXPECT_TRUE(::IsWindow(box.hwnd));
}

}  // namespace
