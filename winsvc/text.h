// Texts between the programs' byte strings and Windows' UTF-16: the one
// conversion. The programs keep their texts as code page 932 bytes whatever
// the system's code page; Windows is told that code page by name, never left
// to guess with CP_ACP, and is handed UTF-16 through the W functions. Paths
// stay in the system's code page, as the A file functions take them; a path
// shown inside a message is marked as such (SystemTextRuns).
#pragma once
#include <windows.h>

#include "common/scoped_buffer.h"
#include "common/text_format.h"

namespace winsvc {

// The code page of every text the programs carry, and of setup.ini.
constexpr UINT kTextCodePage = 932;

// A zero-terminated UTF-16 copy of a byte string, owned for its scope.
// Short texts (tips, captions, list entries) stay in the object itself.
class WideText {
 public:
  explicit WideText(const char* text, UINT codePage = kTextCodePage);
  // A text in kTextCodePage whose runs are in the system's code page.
  WideText(const char* text, const SystemTextRuns& runs);
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;

  operator const wchar_t*() const { return text_.Get(); }
  const wchar_t* Get() const { return text_.Get(); }
  // False when some byte had no character in the code page: a path or a
  // name that did not convert whole must not be used as another one.
  bool complete() const { return complete_; }

 private:
  // Appends length bytes of text (all of it when -1) in the code page;
  // with no room yet, only counts them.
  int Convert(const char* text, int length, UINT codePage, wchar_t* out, int room);

  ScopedBuffer<wchar_t, 128> text_;
  bool complete_;
};

// Writes a UTF-16 text into a zeroed byte buffer in a code page. False, with
// the buffer left empty, when it does not fit or a character has no form in
// that code page (a folder named so could not be reached by the A functions).
bool ToBytes(const wchar_t* text, UINT codePage, char* buffer, int size);

enum Conversion {
  TEXT_CONVERTED,
  TEXT_NO_FORM,   // a byte had no character in the first code page, or a
                  // character no form in the second
  TEXT_TOO_LONG,  // the result did not fit the buffer
};

// ToBytes, saying why a text was refused.
Conversion ConvertWide(const wchar_t* text, UINT codePage, char* buffer, int size);

// A byte string in one code page written into a zeroed buffer in another,
// through UTF-16, whole or not at all; the buffer is left empty unless
// converted. Between a code page and itself the bytes are copied as they are.
Conversion ConvertText(const char* text, UINT from, UINT to, char* buffer, int size);

// Writes a UTF-16 text for people to read into a zeroed byte buffer in a code
// page, never failing: a character without a form takes the code page's
// nearest one (an accented letter its base letter) or its default character,
// and a text too long is cut after a whole character.
void ToReadableBytes(const wchar_t* text, UINT codePage, char* buffer, int size);

enum SystemTextResult {
  SYSTEM_TEXT_WHOLE,
  SYSTEM_TEXT_CUT,               // did not fit: the buffer holds its first whole characters
  SYSTEM_TEXT_NOT_IN_CODE_PAGE,  // some character has no exact form in the system's code page
};
// A UTF-16 text in the system's code page as the A functions give it:
// zero-terminated in the zeroed buffer, cut to size - 1 bytes between
// characters, a character without a form there replaced as the system
// replaces it. The result says whether it is the text exactly.
SystemTextResult ToSystemBytes(const wchar_t* text, char* buffer, int size);

}  // namespace winsvc
