// The texts of windows and message boxes, through the W functions: what the
// programs show goes from code page 932, a path goes and comes back in UTF-16
// as the file functions take it.
#pragma once
#include <windows.h>

#include "common/text_format.h"
#include "winsvc/text.h"

namespace winsvc {

// Shows a text of the programs as a window's text (a caption, a label).
bool ShowText(HWND window, const char* text);

// Shows a UTF-16 text (a path) as a window's text.
bool ShowWideText(HWND window, const wchar_t* text);

// A window's text (a typed path) as it is, zero-terminated in the zeroed
// buffer of that many characters. False, with the buffer empty, when it did
// not fit whole: a cut path would name another folder.
bool ReadWideText(HWND window, wchar_t* buffer, int characters);

// A window's text (what the user typed) in the system's code page, as the
// A functions gave it: zero-terminated in the zeroed buffer, cut to size - 1
// bytes between characters, a character without a form there replaced as
// the system replaces it. The result says whether it is the text exactly.
SystemTextResult ReadSystemText(HWND window, char* buffer, int size);

// A modal message box of the programs' texts, owned by owner: the text and
// the caption in kTextCodePage, with the UTF-16 runs (paths) put in where
// they stand.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
int ShowMessageBox(HWND owner, const char* text, const Utf16Runs& runs, const char* caption, UINT type);

}  // namespace winsvc
