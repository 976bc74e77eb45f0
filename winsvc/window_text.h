// The texts of windows and message boxes, through the W functions: what the
// programs show goes from code page 932, what the user typed comes back in
// the system's code page, as the file functions take it.
#pragma once
#include <windows.h>

#include "common/text_format.h"
#include "winsvc/text.h"

namespace winsvc {

// Shows a text of the programs as a window's text (a caption, a label).
bool ShowText(HWND window, const char* text);

// Shows a text in the system's code page (a path) as a window's text.
bool ShowSystemText(HWND window, const char* text);

// A window's text (what the user typed) in the system's code page, as the
// A functions gave it: zero-terminated in the zeroed buffer, cut to size - 1
// bytes between characters, a character without a form there replaced as
// the system replaces it. The result says whether it is the text exactly.
SystemTextResult ReadSystemText(HWND window, char* buffer, int size);

// A modal message box of the programs' texts, owned by owner; the runs of
// text are in the system's code page (paths), the rest and the caption in
// kTextCodePage.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
int ShowMessageBox(HWND owner, const char* text, const SystemTextRuns& runs, const char* caption, UINT type);

}  // namespace winsvc
