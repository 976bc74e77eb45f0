// Runs code inside a modal loop: the steps run one after another from a
// thread timer, which every modal loop (dialogs, message boxes) dispatches.
// A step returns true when it is done, false to be asked again on the next
// tick, so it can wait for a window to appear.
//
// Steps must not block: an action that opens a nested modal loop (a click
// that shows a message box) is posted, not sent, and the next step waits
// for what it opens. A script whose steps are not all done after a
// generous number of ticks fails the test and closes every dialog and menu
// of the thread, so that a broken one ends the test instead of hanging it.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/win32/code_page_text.h"

class ModalScript {
 public:
  typedef std::function<bool()> Step;

  ModalScript& Then(Step step) {
    steps_.push_back(step);
    return *this;
  }
  // Starts the timer, runs modal (DoModal, a message box...), stops it.
  // The result of modal; the test fails when steps were left over.
  INT_PTR Run(const std::function<INT_PTR()>& modal);

 private:
  static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
  void Tick();
  void Abandon();

  std::vector<Step> steps_;
  size_t next_ = 0;
  int ticks_ = 0;
  bool inStep_ = false;
  bool abandoned_ = false;
};

// Windows of this thread, for the steps.
struct ThreadDialog {
  HWND hwnd;
  HWND owner;
  std::string caption;
  std::string text;  // the static texts, joined by newlines (a message box's message)
};
// The dialogs (class #32770) the thread shows now, other than except.
std::vector<ThreadDialog> OtherDialogs(HWND except);
// A dialog item's text, and a combo box's list entry, read as WindowText
// reads.
std::string ItemText(HWND dialog, int id);
std::string ListText(HWND comboBox, int index);

// A step that waits for a box: a dialog of the thread other than *except,
// or any when except is null. It hands the box to look while it shows and
// answers it with command.
ModalScript::Step AnswerBox(int command, const std::function<void(const ThreadDialog&)>& look,
                            const HWND* except = nullptr);
// The same, keeping the box in *box unless that is null.
ModalScript::Step AnswerBox(int command, ThreadDialog* box, const HWND* except = nullptr);

// A message to one of a dialog's items (a button clicked, a key pressed in
// a field), or to the dialog itself when id is 0.
struct DialogInput {
  int id;
  UINT message;
  WPARAM wParam;
};
const DialogInput kClickOk = {IDOK, BM_CLICK, 0};
const DialogInput kClickCancel = {IDCANCEL, BM_CLICK, 0};
// A step that posts input to *dialog, read when the step runs since the
// dialog is made after the script. Posted, not sent: what it starts may run
// a loop of its own.
ModalScript::Step Post(const HWND* dialog, const DialogInput& input);

// Runs a framework dialog modally: look sees it once it shows, then close
// ends it. What DoModal gave.
template <class Dialog>
INT_PTR LookAndClose(Dialog& dialog, const std::function<void(HWND)>& look, const DialogInput& close) {
  ModalScript script;
  script
      .Then([&] {
        look(dialog.m_hWnd);
        return true;
      })
      .Then(Post(&dialog.m_hWnd, close));
  return script.Run([&] { return dialog.DoModal(); });
}
