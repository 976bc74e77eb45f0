#include "installer/core/rules.h"

#include <string.h>

#include "installer/core/texts.h"

namespace install {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDeviceName(const CharRule& rule, const char* part, size_t length) {
  // The base name counts, whatever extension follows: "nul.txt" is the
  // device too, and so is "nul .txt", the blanks before the dot dropped.
  size_t base = 0;
  while (base < length && part[base] != '.') ++base;
  while (base > 0 && part[base - 1] == ' ') --base;
  if (base < 3) return false;
  char upper[4] = {};
  for (size_t i = 0; i < 3; ++i) {
    const char c = part[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (base == 3)
    return strcmp(upper, "CON") == 0 || strcmp(upper, "PRN") == 0 || strcmp(upper, "AUX") == 0 ||
           strcmp(upper, "NUL") == 0;
  if (strcmp(upper, "COM") != 0 && strcmp(upper, "LPT") != 0) return false;
  // Windows takes the ports by any digit, 0 included, and by the
  // superscript digits one to three in whatever bytes the code page gives
  // them; where it has none, those bytes are other characters (half-width
  // katakana in code page 932) and name a file.
  if (base == 4 && part[3] >= '0' && part[3] <= '9') return true;
  return rule.IsSuperscriptDigit(part + 3, base - 3);
}

bool IsDotsAndBlanks(const char* part, size_t length) {
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i)
    if (part[i] != '.' && part[i] != ' ') return false;
  return true;
}

}  // namespace

bool EndsWithBackslash(const CharRule& rule, const char* text) {
  const char* last = rule.LastChar(text);
  return last != NULL && rule.CharLength(last) == 1 && *last == '\\';
}

void FormCaption(const CharRule& rule, const char* name, char (&caption)[kPathSize]) {
  memset(caption, 0, sizeof caption);
  const size_t room = kMaxPathLength - (sizeof texts::kCaptionSuffix - 1);
  size_t length = 0;
  for (const char* p = name; *p;) {
    // A character split by an earlier cut has nothing to show.
    if (rule.IsCutShort(p)) break;
    const size_t step = rule.CharLength(p);
    if (length + step > room) break;
    length += step;
    p += step;
  }
  memcpy(caption, name, length);
  memcpy(caption + length, texts::kCaptionSuffix, sizeof texts::kCaptionSuffix);
}

bool CheckBoxStartsChecked(int32_t count) { return count != 0; }

ScreenPoint CenteredOrigin(const ScreenRect& desktop, const ScreenRect& window) {
  // In 64 bits, so that no rectangle Windows can report overflows on the way.
  const int64_t width = static_cast<int64_t>(window.right) - window.left;
  const int64_t height = static_cast<int64_t>(window.bottom) - window.top;
  int64_t x = (desktop.right - width) / 2;
  int64_t y = (desktop.bottom - height) / 2;
  if (x < INT32_MIN) x = INT32_MIN;
  if (x > INT32_MAX) x = INT32_MAX;
  if (y < INT32_MIN) y = INT32_MIN;
  if (y > INT32_MAX) y = INT32_MAX;
  ScreenPoint origin = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return origin;
}

bool IsAbsoluteFolder(const char* text) {
  if (text[0] == '\\' && text[1] == '\\') return true;
  const bool letter = (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
  return letter && text[1] == ':' && IsSeparator(text[2]);
}

bool IsRelativeToCurrentDirectory(const char* text) {
  return text[0] != '\0' && !IsSeparator(text[0]) && text[1] != ':';
}

namespace {

bool EndsPartOfName(char c) { return c == ' ' || c == '.'; }

// Drops the blanks and full stops each part of path ends in, from start on;
// false, leaving path as it was, when a part had nothing else. Only whole
// characters go: in a double-byte code page a blank may be a second byte.
bool TrimParts(const CharRule& rule, char (&path)[kPathSize], size_t start) {
  char trimmed[kPathSize] = {};
  memcpy(trimmed, path, start);
  size_t length = start;
  const char* part = path + start;
  size_t kept = 0;  // the part's bytes up to its last character that stays
  for (const char* p = part;;) {
    const size_t step = rule.CharLength(p);
    const bool end = *p == '\0';
    if (!end && !(step == 1 && *p == '\\')) {
      p += step;
      if (step > 1 || !EndsPartOfName(p[-1])) kept = static_cast<size_t>(p - part);
      continue;
    }
    const size_t partLength = static_cast<size_t>(p - part);
    // "." and "..", which the system resolves, stay as they are.
    const bool dots = (partLength == 1 && part[0] == '.') || (partLength == 2 && part[0] == '.' && part[1] == '.');
    if (dots) kept = partLength;
    if (partLength > 0 && kept == 0) return false;
    memcpy(trimmed + length, part, kept);
    length += kept;
    if (end) break;
    trimmed[length++] = '\\';
    p += step;
    part = p;
    kept = 0;
  }
  memcpy(path, trimmed, sizeof path);
  return true;
}

}  // namespace

TargetResult NormaliseTargetPath(const CharRule& rule, const char* folderText, AbsolutePathMaker& absolute,
                                 TargetPath& target) {
  memset(&target, 0, sizeof target);
  const size_t textLength = strlen(folderText);
  if (textLength == 0) return TARGET_EMPTY;
  if (textLength > kMaxPathLength) return TARGET_TOO_LONG;

  if (IsAbsoluteFolder(folderText)) {
    if (folderText[0] == '\\') target.start = 2;
    memcpy(target.path, folderText, textLength);
  } else {
    // Taken as typed, a relative folder would also reach the shortcuts as a
    // relative target, read against wherever each link is started from.
    char full[kPathSize] = {};
    if (!absolute.MakeAbsolute(folderText, full)) return TARGET_TOO_LONG;
    full[kMaxPathLength] = '\0';
    if (full[0] == '\0') return TARGET_EMPTY;
    memcpy(target.path, full, sizeof full);
    if (full[0] == '\\' && full[1] == '\\') target.start = 2;
  }

  // A character split by a cut would take the appended backslash as one of
  // its bytes, and the files would land beside the folder, not in it.
  size_t length = rule.WholeLength(target.path);
  memset(target.path + length, 0, sizeof target.path - length);
  if (!TrimParts(rule, target.path, static_cast<size_t>(target.start))) {
    memset(&target, 0, sizeof target);
    return TARGET_BLANK_PART;
  }
  length = strlen(target.path);
  if (length == 0) {
    memset(&target, 0, sizeof target);
    return TARGET_EMPTY;
  }
  if (!EndsWithBackslash(rule, target.path)) {
    if (length >= kMaxPathLength) {
      memset(&target, 0, sizeof target);
      return TARGET_TOO_LONG;
    }
    target.path[length++] = '\\';
  }
  target.length = static_cast<int32_t>(length);
  return TARGET_OK;
}

void MarkFolderChain(const CharRule& rule, const TargetPath& target, bool (&separator)[kPathSize]) {
  memset(separator, 0, sizeof separator);
  // The start index is 0 or 2, after two single-byte backslashes, so it is a
  // character boundary.
  for (int32_t i = target.start; i < target.length && i < static_cast<int32_t>(kPathSize);) {
    const size_t step = rule.CharLength(target.path + i);
    if (step == 1 && target.path[i] == '\\') separator[i] = true;
    i += static_cast<int32_t>(step);
  }
}

void FormFolderPrefix(const TargetPath& target, int32_t length, char (&prefix)[kPathSize]) {
  memset(prefix, 0, sizeof prefix);
  if (length <= 0) return;
  if (length > target.length) length = target.length;
  memcpy(prefix, target.path, static_cast<size_t>(length));
}

int32_t ProgressStep(int32_t pathLength, int32_t files, int32_t desktop, int32_t startup) {
  const int64_t total = static_cast<int64_t>(pathLength) + files + desktop + startup;
  if (total <= 0) return 0;
  return static_cast<int32_t>(100 / total);
}

bool FormEntryKey(int32_t n, char (&key)[kEntryKeySize]) {
  memset(key, 0, sizeof key);
  if (n < 1 || n > kMaxEntries) return false;
  char digits[kEntryKeySize] = {};
  size_t count = 0;
  for (int32_t rest = n; rest > 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
  for (size_t i = 0; i < count; ++i) key[i] = digits[count - 1 - i];
  return true;
}

bool IsEntryInsideTarget(const CharRule& rule, const char* entry) {
  if (IsSeparator(entry[0])) return false;
  const char* part = entry;
  for (const char* p = entry;; p += rule.CharLength(p)) {
    const bool single = rule.CharLength(p) == 1;
    if (single && *p == ':') return false;
    if (*p == '\0' || (single && IsSeparator(*p))) {
      const size_t length = static_cast<size_t>(p - part);
      if (IsDotsAndBlanks(part, length) || IsDeviceName(rule, part, length)) return false;
      if (*p == '\0') return true;
      part = p + 1;
    }
  }
}

bool JoinPath(const char* folder, const char* name, char (&path)[kPathSize]) {
  memset(path, 0, sizeof path);
  const size_t folderLength = strlen(folder);
  const size_t nameLength = strlen(name);
  if (folderLength > kMaxPathLength || nameLength > kMaxPathLength - folderLength) return false;
  memcpy(path, folder, folderLength);
  memcpy(path + folderLength, name, nameLength);
  return true;
}

void RemoveLastExtension(const CharRule& rule, char* name) {
  char* dot = NULL;
  for (char* p = name; *p; p += rule.CharLength(p)) {
    if (rule.CharLength(p) > 1) continue;
    if (*p == '\\' || *p == ' ')
      dot = NULL;
    else if (*p == '.')
      dot = p;
  }
  if (dot) *dot = '\0';
}

ShortcutResult FormShortcut(const CharRule& rule, const char* targetPath, const char* specialFolder, const char* entry,
                            ShortcutPaths& paths) {
  memset(&paths, 0, sizeof paths);
  if (specialFolder[0] == '\0') return SHORTCUT_NO_FOLDER;

  char folder[kPathSize] = {};
  const size_t folderLength = strlen(specialFolder);
  if (folderLength > kMaxPathLength) return SHORTCUT_TOO_LONG;
  memcpy(folder, specialFolder, folderLength);
  if (!EndsWithBackslash(rule, folder)) {
    if (folderLength >= kMaxPathLength) return SHORTCUT_TOO_LONG;
    folder[folderLength] = '\\';
  }

  char name[kPathSize] = {};
  const size_t entryLength = strlen(entry);
  if (entryLength > kMaxPathLength) return SHORTCUT_TOO_LONG;
  memcpy(name, entry, entryLength);
  RemoveLastExtension(rule, name);

  const char kLinkExtension[] = ".lnk";
  char linkName[kPathSize] = {};
  if (!JoinPath(name, kLinkExtension, linkName) || !JoinPath(folder, linkName, paths.linkPath) ||
      !JoinPath(targetPath, entry, paths.linkTarget)) {
    memset(&paths, 0, sizeof paths);
    return SHORTCUT_TOO_LONG;
  }
  return SHORTCUT_OK;
}

}  // namespace install
