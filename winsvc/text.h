// Texts between the programs' byte strings and Windows' UTF-16: the one
// conversion. The programs keep their texts as code page 932 bytes whatever
// the system's code page; Windows is told that code page by name, never left
// to guess with CP_ACP, and is handed UTF-16 through the W functions. Paths
// are UTF-16 from end to end and never pass through bytes; a path shown inside
// a message stands beside the bytes as a run of its own (Utf16Runs).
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
  // A text in kTextCodePage with the UTF-16 runs put in at their byte
  // offsets, as they are.
  WideText(const char* text, const Utf16Runs& runs);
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

// Writes a UTF-16 text into a zeroed byte buffer in a code page, whole or
// not at all. False, with the buffer left empty, when it does not fit or a
// character has no exact form in that code page (a best-fit stand-in would
// be another text).
bool ToBytes(const wchar_t* text, UINT codePage, char* buffer, int size);

// Writes a UTF-16 text for people to read into a zeroed byte buffer in a code
// page, never failing: a character without a form takes the code page's
// nearest one (an accented letter its base letter) or its default character,
// and a text too long is cut after a whole character.
void ToReadableBytes(const wchar_t* text, UINT codePage, char* buffer, int size);

// Stands in a text's code page 932 bytes for a character that code page has
// no form for: a lead byte and 0x7F, which is never a second byte (Microsoft's
// table of the code page, cp932.txt and bestfit932.txt as published at
// unicode.org, has second bytes 0x40 to 0x7E and 0x80 to 0xFC only), so that
// the pair is no character to the converter (a text holding it reads back
// as not complete) and takes no line end, blank or quote with it.
constexpr char kNoFormMark[] = "\x81\x7F";

// The units of a UTF-16 text in code page 932, each character there has no
// exact form for (a best-fit stand-in among them, or a lone surrogate) as
// kNoFormMark; into out, with room for two bytes a unit. The bytes written.
size_t ToTextBytesMarked(const char16_t* text, size_t units, char* out);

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
