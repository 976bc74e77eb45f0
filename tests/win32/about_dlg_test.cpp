/*
 * Opens the about dialog over an owner window and closes it by button, Enter, Esc and close box,
 * checking the result, the caption and the single notice its owner received.
 */
#include "scheduler/about_dlg.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/win32/modal_script.h"
#include "tests/win32/notice_window.h"

namespace {

TEST(AboutDialog, OpensTellsItsOwnerAndCloses) {
  const struct {
    const char* way;
    DialogInput input;
    INT_PTR result;
  } ways[] = {{"OK", kClickOk, IDOK},
              {"Enter", {IDOK, WM_KEYDOWN, VK_RETURN}, IDOK},
              {"Esc", {IDOK, WM_KEYDOWN, VK_ESCAPE}, IDCANCEL},
              {"close box", {0, WM_SYSCOMMAND, SC_CLOSE}, IDCANCEL}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    NoticeWindow owner(WM_ABOUTDLG_OPENED);
    CAboutDlg dialog(&owner);
    HWND hwnd = nullptr;
    std::string caption;
    // Takes the handle while the dialog is open, because the owner's notice is compared with it
    // after closing.
    const auto look = [&](HWND shown) {
      hwnd = shown;
      caption = WindowText(shown);
    };
    EXPECT_EQ(LookAndClose(dialog, look, way.input), way.result);
    EXPECT_EQ(caption, "ﾀﾞｲｱﾛｸﾞ");
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0].dialog, hwnd);
  }
}

}  // namespace
