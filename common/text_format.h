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
  bool systemText;  // text in the system's code page, not in 932
};
inline FormatArg Arg(int32_t number) { return {nullptr, number, false}; }
inline FormatArg Arg(const char* text) { return {text, 0, false}; }
// A text in the system's ANSI code page, such as a path as Windows hands it
// over: where it lands is recorded, so that it is shown from its own code
// page while the rest of the text is shown from 932.
inline FormatArg SystemArg(const char* text) { return {text, 0, true}; }

// The stretches of a text that are in the system's code page, in order.
struct SystemTextRuns {
  static constexpr size_t kCapacity = 64;
  struct Run {
    size_t start;
    size_t length;
  };
  Run runs[kCapacity];
  size_t count = 0;

  // False, marking nothing, when full.
  bool Add(size_t start, size_t length) {
    if (count == kCapacity) return false;
    runs[count++] = {start, length};
    return true;
  }
};

// With runs, also records where the SystemArg texts landed, as far as they
// fit in out.
size_t FormatText(char* out, size_t size, const char* format, const FormatArg* args, size_t count,
                  SystemTextRuns* runs = nullptr);

template <size_t N>
size_t FormatText(char* out, size_t size, const char* format, const FormatArg (&args)[N],
                  SystemTextRuns* runs = nullptr) {
  return FormatText(out, size, format, args, N, runs);
}
