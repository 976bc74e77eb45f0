// printf-style formatting of code page 932 texts for the two programs' own
// formats, which use only %d (a signed 32-bit decimal at its natural width)
// and %s. The C library's formatter would cost the programs more than all
// their own code.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Writes the formatted text into out, always terminated and cut to fit;
// returns the length the whole text has, as snprintf does.
//   FormatText(out, size, "あと%d分後に%sします", {Arg(5), Arg("再起動")})
struct FormatArg {
  const char* text;  // for %s; null for %d
  int32_t number;
};
inline FormatArg Arg(int32_t number) { return {nullptr, number}; }
inline FormatArg Arg(const char* text) { return {text, 0}; }

size_t FormatText(char* out, size_t size, const char* format, const FormatArg* args, size_t count);

template <size_t N>
size_t FormatText(char* out, size_t size, const char* format, const FormatArg (&args)[N]) {
  return FormatText(out, size, format, args, N);
}
