#include "winsvc/window_text.h"

namespace winsvc {

bool ShowText(HWND window, const char* text) { return SetWindowTextW(window, WideText(text)) != FALSE; }

bool ShowSystemText(HWND window, const char* text) { return SetWindowTextW(window, WideText(text, CP_ACP)) != FALSE; }

SystemTextResult ReadSystemText(HWND window, char* buffer, int size) {
  // The length may be given too large, never too small.
  const int length = GetWindowTextLengthW(window);
  ScopedBuffer<wchar_t, 128> wide(static_cast<size_t>(length) + 1);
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
