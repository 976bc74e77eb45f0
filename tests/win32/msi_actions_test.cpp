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
#include "tests/win32/temp_folder.h"

namespace {

// This test program's own file, the image every frame of its process runs.
std::wstring OwnImage() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The same path with the case of every ASCII letter turned.
std::wstring CaseTurned(std::wstring path) {
  for (wchar_t& c : path) {
    if (c >= L'a' && c <= L'z')
      c = static_cast<wchar_t>(c - L'a' + L'A');
    else if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return path;
}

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

  // Another folder's program is never this one.
  EXPECT_EQ(msi_actions::CloseMorvalenFrames(L"C:\\Other\\Morvalen.exe", 0), 0);
  DrainQueue();
  EXPECT_TRUE(::IsWindow(frameWindow));
  // No wait: the frame's process is this one, which goes on.
  EXPECT_EQ(msi_actions::CloseMorvalenFrames(OwnImage().c_str(), 0), 1);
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
  explicit FrameProcess(int lingerMilliseconds, const std::wstring& program = OwnImage()) {
    std::wstring command =
        L"\"" + program + L"\" --gtest_also_run_disabled_tests --gtest_filter=CloseRunningFrameProcess.*";
    ::SetEnvironmentVariableA(kLingerVariable, std::to_string(lingerMilliseconds).c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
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

    EXPECT_EQ(msi_actions::CloseMorvalenFrames(OwnImage().c_str(), 60000), 2);
    EXPECT_TRUE(first.Ended());
    EXPECT_TRUE(second.Ended());
  }
}

TEST(CloseRunning, WithoutAFrameAsksNoneAndReturnsAtOnce) {
  SystemWindow box("#32770", texts::kAppTitle);
  EXPECT_EQ(msi_actions::CloseMorvalenFrames(OwnImage().c_str(), INFINITE), 0);
  EXPECT_TRUE(::IsWindow(box.hwnd));
}

// A program is known by its full path, in any case, as Windows names files;
// a path that names another file or none, or a process that is not there to
// be read, is another program's.
TEST(CloseRunning, KnowsAProcessByTheFullPathOfItsImage) {
  const std::wstring own = OwnImage();
  const std::wstring folder = own.substr(0, own.rfind(L'\\') + 1);
  const std::wstring name = own.substr(folder.size());
  const DWORD self = ::GetCurrentProcessId();
  EXPECT_TRUE(msi_actions::ProcessRunsImage(self, own.c_str()));
  EXPECT_TRUE(msi_actions::ProcessRunsImage(self, CaseTurned(own).c_str()));
  // clang-format off
  const std::wstring others[] = {
      own + L"x", own.substr(0, own.size() - 1), folder + L"Morvalen.exe", name, L"", folder + L"sub\\" + name,
  };
  // clang-format on
  for (const std::wstring& other : others) {
    SCOPED_TRACE(std::string(other.begin(), other.end()));
    EXPECT_FALSE(msi_actions::ProcessRunsImage(self, other.c_str()));
  }
  // Process ids are multiples of four: this one is never given.
  EXPECT_FALSE(msi_actions::ProcessRunsImage(3, own.c_str()));
}

// The installed program's folder, a copy of this test program in it, and a
// folder link to it: the profile behind a junction, as Windows installs
// redirect it. The folder's name is one no code page holds whole, as a
// user's profile may be: every path stays UTF-16 from the system to the
// comparison.
struct InstalledCopy {
  InstalledCopy()
      : folder(temp.File(L"installed-Renée-ｶﾀｶﾅ-日本-𠮷")), program(folder + L"\\installed-program.exe"), route(temp.File(L"route")),
        twin(temp.File(L"installed-program.exe")) {
    EXPECT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_TRUE(::CopyFileW(OwnImage().c_str(), program.c_str(), TRUE));
    EXPECT_TRUE(::CopyFileW(OwnImage().c_str(), twin.c_str(), TRUE));
    linked = MakeLink(route, folder, true);
  }
  TempFolder temp;
  const std::wstring folder;
  const std::wstring program;
  const std::wstring route;  // the folder, reached through a link
  const std::wstring twin;   // the same bytes under the same name, another file
  bool linked;
};

// The ids decide, however the paths spell the file; only where they cannot
// tell do the texts.
TEST(CloseRunning, KnowsTheInstalledProgramByItsFileIdentity) {
  InstalledCopy installed;
  ASSERT_TRUE(installed.linked) << "this system lets the test make no folder link";
  const std::wstring throughLink = installed.route + L"\\installed-program.exe";
  wchar_t shortForm[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameW(installed.program.c_str(), shortForm, MAX_PATH), 0u);
  ASSERT_NE(installed.program, shortForm) << "the file has no short form to test";
  // A stream name that cannot be: the file is not opened, so no id is read.
  const std::wstring unreadable = installed.program + L":<>";
  struct Case {
    std::wstring running, installed;
    bool same;
  };
  // clang-format off
  const Case cases[] = {
      {installed.program,  installed.program,              true},
      {installed.program,  CaseTurned(installed.program),  true},
      {installed.program,  throughLink,                    true},
      {throughLink,        installed.program,              true},
      {shortForm,          installed.program,              true},
      {installed.program,  shortForm,                      true},
      {installed.program,  installed.twin,                 false},
      {installed.program,  installed.folder + L"\\x.exe",  false},
      {installed.folder + L"\\x.exe", installed.folder + L"\\x.exe", false},
      {unreadable,         CaseTurned(unreadable),         true},
      {unreadable,         installed.twin + L":<>",        false},
      // Relative: taken against the current folder, which is the program's.
      {installed.program,  L"installed-program.exe",       false},
      {installed.program,  L"",                            false},
  };
  // clang-format on
  wchar_t saved[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(::SetCurrentDirectoryW(installed.folder.c_str()));
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.running.begin(), row.running.end()) + " / " +
                 std::string(row.installed.begin(), row.installed.end()));
    EXPECT_EQ(msi_actions::IsInstalledProgram(row.running.c_str(), row.installed.c_str()), row.same);
  }
  ::SetCurrentDirectoryW(saved);
}

// The package names its program by INSTALLDIR, the running copy's image name
// comes from the system: one file, two spellings, and the copy is closed.
TEST(CloseRunning, ClosesTheFrameOfTheInstalledProgramNamedThroughALink) {
  InstalledCopy installed;
  ASSERT_TRUE(installed.linked) << "this system lets the test make no folder link";
  FrameProcess copy(0, installed.program);
  ASSERT_TRUE(copy.Started());
  for (int i = 0; i < 600 && FramesOnTheDesktop() < 1; ++i) ::Sleep(50);
  ASSERT_EQ(FramesOnTheDesktop(), 1);

  EXPECT_EQ(msi_actions::CloseMorvalenFrames(installed.twin.c_str(), 60000), 0);
  EXPECT_FALSE(copy.Ended());
  EXPECT_EQ(msi_actions::CloseMorvalenFrames((installed.route + L"\\installed-program.exe").c_str(), 60000), 1);
  EXPECT_TRUE(copy.Ended());
}

// The same program installed in another folder is another installation, with
// a schedule of its own: its frame is left, and the package's own is closed.
TEST(CloseRunning, LeavesTheFrameOfTheProgramInAnotherFolder) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"morvalen-other-" + std::to_wstring(::GetCurrentProcessId());
  const std::wstring copy = folder + L"\\" + OwnImage().substr(OwnImage().rfind(L'\\') + 1);
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW(OwnImage().c_str(), copy.c_str(), TRUE));
  {
    FrameProcess other(0, copy);
    ASSERT_TRUE(other.Started());
    for (int i = 0; i < 600 && FramesOnTheDesktop() < 1; ++i) ::Sleep(50);
    ASSERT_EQ(FramesOnTheDesktop(), 1);

    EXPECT_EQ(msi_actions::CloseMorvalenFrames(OwnImage().c_str(), 60000), 0);
    EXPECT_FALSE(other.Ended());
    EXPECT_EQ(msi_actions::CloseMorvalenFrames(CaseTurned(copy).c_str(), 60000), 1);
    EXPECT_TRUE(other.Ended());
  }
  ::DeleteFileW(copy.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
