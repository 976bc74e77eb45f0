#include "scheduler/about_dlg.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tests/win32/modal_script.h"

namespace {

class AboutOwner : public CWnd {
 public:
  AboutOwner() { CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr); }
  std::vector<HWND> notices;

 protected:
  LRESULT OnAboutDlgOpened(WPARAM, LPARAM lParam) {
    notices.push_back(reinterpret_cast<HWND>(lParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AboutOwner, CWnd)
  ON_MESSAGE(WM_ABOUTDLG_OPENED, OnAboutDlgOpened)
END_MESSAGE_MAP()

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
    AboutOwner owner;
    CAboutDlg dialog(&owner);
    HWND hwnd = nullptr;
    std::string caption;
    const auto look = [&](HWND shown) {
      hwnd = shown;
      caption = WindowText(shown);
    };
    EXPECT_EQ(LookAndClose(dialog, look, way.input), way.result);
    EXPECT_EQ(caption, "ﾀﾞｲｱﾛｸﾞ");
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0], hwnd);
  }
}

}  // namespace
