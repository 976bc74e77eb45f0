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
  const char* text;      // for %s in code page 932
  const char16_t* wide;  // for %s in UTF-16: kept out of the bytes
  int32_t number;        // for %d
};
inline FormatArg Arg(int32_t number) { return {nullptr, nullptr, number}; }
inline FormatArg Arg(const char* text) { return {text, nullptr, 0}; }
// A path as Windows hands it over: no code page holds every name, so it
// stays UTF-16 and only where it stands is recorded.
inline FormatArg WideArg(const char16_t* text) { return {nullptr, text, 0}; }

// The UTF-16 texts that stand in a code page 932 text: each at a byte offset
// of it, in order; the bytes hold nothing of them. The texts are the
// callers': they must outlive the runs.
struct Utf16Runs {
  static constexpr size_t kCapacity = 64;
  struct Run {
    size_t at;
    const char16_t* text;
    size_t length;  // units
  };
  Run runs[kCapacity];
  size_t count = 0;

  // False, marking nothing, when full.
  bool Add(size_t at, const char16_t* text, size_t length) {
    if (count == kCapacity) return false;
    runs[count++] = {at, text, length};
    return true;
  }
};

// With runs, also records where the WideArg texts stand, as far as the bytes
// before them fit in out.
size_t FormatText(char* out, size_t size, const char* format, const FormatArg* args, size_t count,
                  Utf16Runs* runs = nullptr);

template <size_t N>
size_t FormatText(char* out, size_t size, const char* format, const FormatArg (&args)[N], Utf16Runs* runs = nullptr) {
  return FormatText(out, size, format, args, N, runs);
}
