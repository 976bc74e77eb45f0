#include "installer/command_line.h"

namespace install {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

const wchar_t* SkipBlanks(const wchar_t* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// The program name ends as the system's own parsing ends it: at the closing
// quote of a quoted name, else at the first blank.
const wchar_t* SkipProgramName(const wchar_t* p) {
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    return *p ? p + 1 : p;
  }
  while (*p && !IsBlank(*p)) ++p;
  return p;
}

// The switch letter after a slash, in either case.
bool IsSwitch(const wchar_t* p, wchar_t upper) {
  return p[0] == L'/' && (p[1] == upper || p[1] == upper - L'A' + L'a');
}

}  // namespace

SetupCommand ParseSetupCommand(const wchar_t* commandLine) {
  const SetupCommand dialog = {SETUP_DIALOG, nullptr};
  const SetupCommand notUnderstood = {SETUP_NOT_UNDERSTOOD, nullptr};
  const wchar_t* p = SkipBlanks(SkipProgramName(commandLine));
  if (*p == L'\0') return dialog;
  if (!IsSwitch(p, L'S') || (p[2] != L'\0' && !IsBlank(p[2]))) return notUnderstood;
  p = SkipBlanks(p + 2);
  if (*p == L'\0') return {SETUP_SILENT, nullptr};
  if (!IsSwitch(p, L'D') || p[2] != L'=') return notUnderstood;
  return {SETUP_SILENT, p + 3};
}

}  // namespace install
