// Paths travel from Windows to Windows in UTF-16, so that a folder the ANSI
// code page cannot name still works. Portable code holds them as char16_t;
// Windows code as wchar_t, which there is the same unit. These are the
// bridge between the two and the few helpers the path rules share.
#pragma once
#include <stddef.h>

#if defined(_WIN32)
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");
inline const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* AsWide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const char16_t* AsUtf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
inline char16_t* AsUtf16(wchar_t* text) { return reinterpret_cast<char16_t*>(text); }
#endif

// The units before the terminating zero.
size_t Utf16Length(const char16_t* text);

// The longest length of at most limit units at which the zero-terminated
// text can be cut without parting a surrogate pair; never past the
// terminator.
size_t WholeUnits(const char16_t* text, size_t limit);

// Copies the text with its zero into out, of size units; false, leaving out
// empty, when it does not fit: a path is refused, never cut.
bool CopyUtf16(const char16_t* text, char16_t* out, size_t size);
template <size_t N>
bool CopyUtf16(const char16_t* text, char16_t (&out)[N]) {
  return CopyUtf16(text, out, N);
}

// UTF-8 bytes in UTF-16, into out (room for size units: never more units
// than bytes), or only looked at when out is null. A byte that begins no
// well-formed sequence stands for itself as U+FFFD, the replacement
// character, which no code page of the programs' texts can hold.
struct Utf8Decoded {
  size_t units;     // written
  bool wellFormed;  // no byte was replaced
  bool multiByte;   // some character took more than one byte
};
Utf8Decoded DecodeUtf8(const char* bytes, size_t size, char16_t* out);
