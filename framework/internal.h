// Shared between the framework's own sources; not for programs.
#pragma once
#include <windows.h>

namespace framework {

// The message being handled now, for CWnd::Default. Saved and restored
// around every dispatch, since handlers send messages of their own.
struct CurrentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
extern CurrentMessage g_currentMessage;

class MessageScope {
 public:
  MessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) : saved_(g_currentMessage) {
    g_currentMessage = {hwnd, message, wParam, lParam};
  }
  ~MessageScope() { g_currentMessage = saved_; }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

 private:
  CurrentMessage saved_;
};

}  // namespace framework
