/*
 * Drives a modal loop from inside it. Run publishes the script in g_running and starts a timer,
 * whose callback hands each tick to Tick, which tries the current step and advances when it
 * returns true. The step builders find windows by enumerating the current thread's, so steps have
 * to run on the thread that owns the dialogs. Their input is posted, which lets a step return
 * before the input takes effect.
 */
#include "tests/win32/modal_script.h"

#include <gtest/gtest.h>

namespace {

// A timer callback carries no user data, so the script reaches OnTick through this pointer. It
// holds one script, so Run calls can't be nested.
ModalScript* g_running = nullptr;
// At 10 ms a tick, about twenty seconds: far more than any step needs.
const int kTickLimit = 2000;

BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM data) {
  auto* found = reinterpret_cast<std::vector<HWND>*>(data);
  char name[16] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (IsWindowVisible(hwnd) && lstrcmpA(name, "#32770") == 0) found->push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectStatic(HWND hwnd, LPARAM data) {
  auto* text = reinterpret_cast<std::string*>(data);
  char name[16] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (lstrcmpiA(name, "Static") == 0) {
    const std::string part = WindowText(hwnd);
    if (!part.empty()) {
      if (!text->empty()) *text += "\n";
      *text += part;
    }
  }
  return TRUE;
}

std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

std::string ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// The buffer takes 255 characters and the terminator. A bad index gives CB_ERR, -1, which passes
// the length check and leaves the text empty.
std::string ListText(HWND comboBox, int index) {
  wchar_t wide[256] = {};
  if (SendMessageW(comboBox, CB_GETLBTEXTLEN, index, 0) >= 256) return "<too long>";
  SendMessageW(comboBox, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide));
  return Narrow(wide);
}

std::vector<ThreadDialog> OtherDialogs(HWND except) {
  std::vector<ThreadDialog> result;
  for (HWND hwnd : ThreadDialogs()) {
    if (hwnd == except) continue;
    ThreadDialog dialog = {hwnd, GetWindow(hwnd, GW_OWNER), WindowText(hwnd), ""};
    EnumChildWindows(hwnd, CollectStatic, reinterpret_cast<LPARAM>(&dialog.text));
    result.push_back(dialog);
  }
  return result;
}

// The lambda copies the pointer except, not the handle, so *except is read afresh on each tick and
// must outlive the script.
ModalScript::Step AnswerBox(int command, const std::function<void(const ThreadDialog&)>& look, const HWND* except) {
  return [=] {
    const std::vector<ThreadDialog> boxes = OtherDialogs(except ? *except : nullptr);
    if (boxes.empty()) return false;
    look(boxes[0]);
    PostMessageA(boxes[0].hwnd, WM_COMMAND, command, 0);
    return true;
  };
}

ModalScript::Step AnswerBox(int command, ThreadDialog* box, const HWND* except) {
  return AnswerBox(
      command,
      [box](const ThreadDialog& shown) {
        if (box) *box = shown;
      },
      except);
}

ModalScript::Step Post(const HWND* dialog, const DialogInput& input) {
  return [=] {
    PostMessageA(input.id ? GetDlgItem(*dialog, input.id) : *dialog, input.message, input.wParam, 0);
    return true;
  };
}

INT_PTR ModalScript::Run(const std::function<INT_PTR()>& modal) {
  g_running = this;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTick);
  const INT_PTR result = modal();
  KillTimer(nullptr, timer);
  g_running = nullptr;
  EXPECT_FALSE(abandoned_) << "the script was abandoned at step " << next_ + 1;
  EXPECT_EQ(next_, steps_.size()) << "the modal loop ended before every step had run";
  return result;
}

void CALLBACK ModalScript::OnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_running != nullptr) g_running->Tick();
}

void ModalScript::Tick() {
  // A step that pumps messages can let the timer fire again; inStep_ keeps that tick from starting
  // the same step twice.
  if (inStep_ || abandoned_) return;
  // The count covers the whole script and is not reset between steps. It also runs on after the
  // last step, so a modal loop that stays open is abandoned too.
  if (++ticks_ > kTickLimit) {
    Abandon();
    return;
  }
  if (next_ >= steps_.size()) return;
  inStep_ = true;
  const bool done = steps_[next_]();
  inStep_ = false;
  if (done) ++next_;
}

void ModalScript::Abandon() {
  abandoned_ = true;
  ::EndMenu();
  // Innermost first, so each modal loop can end in turn.
  std::vector<HWND> dialogs = ThreadDialogs();
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) EndDialog(*it, IDABORT);
}
