// The owners every early return in winsvc relies on: a handle closed once,
// whichever way, and COM undone only where it was done.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "winsvc/scoped.h"

namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(ScopedHandle, ClosesWhenItsScopeEnds) {
  HANDLE raw = NULL;
  {
    const winsvc::ScopedHandle event(CreateEventA(NULL, TRUE, FALSE, NULL));
    ASSERT_TRUE(event.IsValid());
    raw = event.Get();
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(ScopedHandle, ClosedEarlyIsNotClosedAgain) {
  // The system hands a freed handle value out again; closing twice would
  // close whatever took it.
  winsvc::ScopedHandle* first = new winsvc::ScopedHandle(CreateEventA(NULL, TRUE, FALSE, NULL));
  ASSERT_TRUE(first->IsValid());
  // Nothing between the close and the next handle may take the value.
  const bool closed = first->Close();
  const winsvc::ScopedHandle second(CreateEventA(NULL, TRUE, FALSE, NULL));
  EXPECT_TRUE(closed);
  ASSERT_TRUE(second.IsValid());
  EXPECT_FALSE(first->IsValid());
  delete first;
  EXPECT_TRUE(IsOpen(second.Get()));
}

TEST(ScopedHandle, CloseReportsAFailedClose) {
  const HANDLE raw = CreateEventA(NULL, TRUE, FALSE, NULL);
  ASSERT_TRUE(CloseHandle(raw));
  winsvc::ScopedHandle stale(raw);
  SetLastError(0);
  EXPECT_FALSE(stale.Close());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Neither of Windows' "no handle" values is anything to close.
  for (HANDLE none : {static_cast<HANDLE>(NULL), INVALID_HANDLE_VALUE}) {
    winsvc::ScopedHandle empty(none);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(empty.Close());
  }
  EXPECT_TRUE(IsOpen(GetCurrentProcess())) << "the process's own pseudo-handle is the invalid value";
}

// What a thread's COM is before the owner's scope, and what initialising the
// multithreaded kind answers after it: while the caller's own COM still
// holds, and once the caller has undone that too.
enum ComBefore { COM_NONE, COM_APARTMENT, COM_MULTITHREADED };

struct ComCase {
  ComBefore before;
  bool ownerSucceeds;
  HRESULT whileCallerHolds;
  HRESULT afterCaller;
};

HRESULT ProbeMultithreaded() {
  const HRESULT result = CoInitializeEx(NULL, COINIT_MULTITHREADED);
  if (SUCCEEDED(result)) CoUninitialize();
  return result;
}

DWORD WINAPI RunComCase(void* parameter) {
  ComCase* c = static_cast<ComCase*>(parameter);
  HRESULT outer = S_OK;
  if (c->before == COM_APARTMENT) outer = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  if (c->before == COM_MULTITHREADED) outer = CoInitializeEx(NULL, COINIT_MULTITHREADED);
  if (FAILED(outer)) return 2;
  {
    const winsvc::ScopedComInit com;
    if (com.Succeeded() != c->ownerSucceeds) return 3;
  }
  const HRESULT whileCallerHolds = ProbeMultithreaded();
  if (c->before != COM_NONE) CoUninitialize();
  const HRESULT afterCaller = ProbeMultithreaded();
  if (whileCallerHolds != c->whileCallerHolds) return 4;
  return afterCaller == c->afterCaller ? 0 : 5;
}

TEST(ScopedComInit, UndoesOnlyWhatItDid) {
  const ComCase cases[] = {
      // Done and undone: nothing is left on the thread.
      {COM_NONE, true, S_OK, S_OK},
      // Counted once more, so once less: the caller's apartment stays until
      // the caller ends it.
      {COM_APARTMENT, true, RPC_E_CHANGED_MODE, S_OK},
      // Refused for the other kind, so not undone: the caller's COM stays.
      {COM_MULTITHREADED, false, S_FALSE, S_OK},
  };
  for (ComCase c : cases) {
    // Each case on a thread of its own, whose COM nothing else has touched.
    const winsvc::ScopedHandle thread(CreateThread(NULL, 0, RunComCase, &c, 0, NULL));
    ASSERT_TRUE(thread.IsValid());
    // Its end is all there is to wait for. The first COM call of a cold
    // prefix waits for Wine's own services to start, which on a busy machine
    // takes longer than any bound worth setting; a thread that never ends is
    // the test runner's timeout to report.
    ASSERT_EQ(WaitForSingleObject(thread.Get(), INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(thread.Get(), &code);
    EXPECT_EQ(code, 0u) << "case " << c.before
                        << " (2: setup, 3: the owner's outcome, 4: while the caller holds, 5: after the caller)";
  }
}

}  // namespace
