#include "winsvc/window_text.h"

namespace winsvc {

bool ShowText(HWND window, const char* text) { return SetWindowTextW(window, WideText(text)) != FALSE; }

bool ShowWideText(HWND window, const wchar_t* text) { return SetWindowTextW(window, text) != FALSE; }

bool ReadWideText(HWND window, wchar_t* buffer, int characters) {
  if (characters <= 0) return false;
  ZeroMemory(buffer, characters * sizeof buffer[0]);
  // GetWindowText cuts silently; the text is read whole beside the buffer,
  // so that one too long is known. The length may be given too large, never
  // too small.
  const int length = GetWindowTextLengthW(window);
  ScopedBuffer<wchar_t, 128> whole(static_cast<size_t>(length) + 1);
  int read = GetWindowTextW(window, whole.Get(), length + 1);
  if (read < 0) read = 0;
  if (read >= characters) return false;
  CopyMemory(buffer, whole.Get(), read * sizeof buffer[0]);
  return true;
}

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

int ShowMessageBox(HWND owner, const char* text, const Utf16Runs& runs, const char* caption, UINT type) {
  return MessageBoxW(owner, WideText(text, runs), WideText(caption), type);
}

}  // namespace winsvc
