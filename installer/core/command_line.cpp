#include "installer/core/command_line.h"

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
  const SetupCommand dialog = {SETUP_DIALOG, nullptr, 0};
  const SetupCommand notUnderstood = {SETUP_NOT_UNDERSTOOD, nullptr, 0};
  const wchar_t* p = SkipBlanks(SkipProgramName(commandLine));
  // Only a line that asks for the silent run is held to its form: anything
  // else (a file dropped on the program, a launcher's own switch) opens the
  // dialog, while a silent line with a slip must never wait for a click.
  if (!IsSwitch(p, L'S')) return dialog;
  if (p[2] != L'\0' && !IsBlank(p[2])) return notUnderstood;
  p = SkipBlanks(p + 2);
  if (*p == L'\0') return {SETUP_SILENT, nullptr, 0};
  if (IsSwitch(p, L'D') && p[2] == L'=') return {SETUP_SILENT, p + 3, wcslen(p + 3)};
  // The whole switch in quotes, the closing one last on the line.
  if (p[0] == L'"' && IsSwitch(p + 1, L'D') && p[3] == L'=') {
    const wchar_t* folder = p + 4;
    const wchar_t* end = folder + wcslen(folder);
    while (end > folder && IsBlank(end[-1])) --end;
    if (end > folder && end[-1] == L'"') return {SETUP_SILENT, folder, static_cast<size_t>(end - 1 - folder)};
  }
  return notUnderstood;
}

}  // namespace install
