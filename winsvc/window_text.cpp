#include "winsvc/window_text.h"

namespace winsvc {

bool ShowText(HWND window, const char* text) { return SetWindowTextW(window, WideText(text)) != FALSE; }

bool ShowSystemText(HWND window, const char* text) { return SetWindowTextW(window, WideText(text, CP_ACP)) != FALSE; }

namespace {

// Room for a window's text of length characters and its terminator, for the
// scope: what fields hold (a time, a folder) in the object itself, a longer
// text on the heap.
class WindowTextRoom {
 public:
  explicit WindowTextRoom(int length) : text_(length < kLocalLength ? local_ : new wchar_t[length + 1]) {}
  ~WindowTextRoom() {
    if (text_ != local_) delete[] text_;
  }
  WindowTextRoom(const WindowTextRoom&) = delete;
  WindowTextRoom& operator=(const WindowTextRoom&) = delete;

  wchar_t* Get() const { return text_; }

 private:
  static constexpr int kLocalLength = 128;

  wchar_t* text_;
  wchar_t local_[kLocalLength];
};

}  // namespace

SystemTextResult ReadSystemText(HWND window, char* buffer, int size) {
  // The length may be given too large, never too small.
  const int length = GetWindowTextLengthW(window);
  WindowTextRoom wide(length);
  const int read = GetWindowTextW(window, wide.Get(), length + 1);
  wide.Get()[read > 0 ? read : 0] = L'\0';
  return ToSystemBytes(wide.Get(), buffer, size);
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxW(owner, WideText(text), WideText(caption), type);
}

int ShowMessageBox(HWND owner, const char* text, const SystemTextRuns& runs, const char* caption, UINT type) {
  return MessageBoxW(owner, WideText(text, runs), WideText(caption), type);
}

}  // namespace winsvc
