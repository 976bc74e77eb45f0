#include "installer/core/rules.h"

#include <string.h>

#include "common/utf16.h"
#include "installer/core/texts.h"

namespace install {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool IsPortNumber(char16_t c) {
  // Windows takes the ports by any digit, 0 included, and by the superscript
  // digits one to three; the other superscripts (U+2070 on) name files.
  return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Only part is folded, so name must be given in capitals. Three units are read without looking for
// the end; IsDeviceName calls this only for a base name of three or four.
bool StartsWithName(const char16_t* part, const char* name) {
  for (size_t i = 0; i < 3; ++i)
    if (UpperAscii(part[i]) != static_cast<char16_t>(name[i])) return false;
  return true;
}

bool IsDeviceName(const char16_t* part, size_t length) {
  // The base name counts, whatever extension follows: "nul.txt" is the
  // device too, and so is "nul .txt", the blanks before the dot dropped.
  size_t base = 0;
  while (base < length && part[base] != u'.') ++base;
  while (base > 0 && part[base - 1] == u' ') --base;
  if (base == 3)
    return StartsWithName(part, "CON") || StartsWithName(part, "PRN") || StartsWithName(part, "AUX") ||
           StartsWithName(part, "NUL");
  // The length has to be exactly four: "com1.log" is a port, while "com10" has a base of five and
  // passes as a file name.
  if (base == 4) return (StartsWithName(part, "COM") || StartsWithName(part, "LPT")) && IsPortNumber(part[3]);
  return false;
}

bool IsDotsAndBlanks(const char16_t* part, size_t length) {
  // An empty part is not refused here, which lets the empty entry and a trailing separator through
  // IsEntryInsideTarget.
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i)
    if (part[i] != u'.' && part[i] != u' ') return false;
  return true;
}

}  // namespace

bool EndsWithBackslash(const char16_t* text) {
  const size_t length = Utf16Length(text);
  return length > 0 && text[length - 1] == u'\\';
}

void FormCaption(const CharRule& rule, const char* name, char (&caption)[kPathSize]) {
  memset(caption, 0, sizeof caption);
  // The suffix's length without its zero is taken off first, so that the copy of the suffix, zero
  // included, ends within kPathSize.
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

void FormCaption(const char16_t* name, char16_t (&caption)[kPathSize]) {
  memset(caption, 0, sizeof caption);
  const size_t length = WholeUnits(name, kMaxPathLength - (sizeof texts::kCaptionSuffix - 1));
  memcpy(caption, name, length * sizeof *caption);
  // The suffix is ASCII: each byte is its own unit.
  for (size_t i = 0; texts::kCaptionSuffix[i]; ++i)
    caption[length + i] = static_cast<char16_t>(texts::kCaptionSuffix[i]);
}

bool CheckBoxStartsChecked(int32_t count) { return count != 0; }

ScreenPoint CenteredOrigin(const ScreenRect& desktop, const ScreenRect& window) {
  // In 64 bits, so that no rectangle Windows can report overflows on the way.
  const int64_t width = static_cast<int64_t>(window.right) - window.left;
  const int64_t height = static_cast<int64_t>(window.bottom) - window.top;
  int64_t x = (desktop.right - width) / 2;
  int64_t y = (desktop.bottom - height) / 2;
  // The 64-bit result can still lie outside 32 bits: a right edge of INT32_MIN and a window
  // 4294967295 wide give -3221225471, which the cast below could not hold.
  if (x < INT32_MIN) x = INT32_MIN;
  if (x > INT32_MAX) x = INT32_MAX;
  if (y < INT32_MIN) y = INT32_MIN;
  if (y > INT32_MAX) y = INT32_MAX;
  ScreenPoint origin = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return origin;
}

// Each unit is read only after the one before it has matched something other than zero, so a text
// of one or two units is not read past its end.
bool IsAbsoluteFolder(const char16_t* text) {
  if (text[0] == u'\\' && text[1] == u'\\') return true;
  const bool letter = (text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z');
  return letter && text[1] == u':' && IsSeparator(text[2]);
}

// Not the opposite of IsAbsoluteFolder: "\dir" and "C:dir" fail both tests, since they depend on
// the current drive or on a drive's own directory.
bool IsRelativeToCurrentDirectory(const char16_t* text) {
  return text[0] != u'\0' && !IsSeparator(text[0]) && text[1] != u':';
}

namespace {

// Windows reads either slash in these prefixes: "Naming Files, Paths, and
// Namespaces" (Win32 File Namespaces, Win32 Device Namespaces) and "File path
// formats on Windows systems" (DOS device paths) name \\?\, \\.\ and
// their forward-slash spellings alike.
bool IsDevicePath(const char16_t* text) {
  return IsSeparator(text[0]) && IsSeparator(text[1]) && (text[2] == u'?' || text[2] == u'.') && IsSeparator(text[3]);
}

bool EndsPartOfName(char16_t c) { return c == u' ' || c == u'.'; }

// Drops the blanks and full stops each part of path ends in, from start on;
// false, leaving path as it was, when a part had nothing else.
bool TrimParts(char16_t (&path)[kPathSize], size_t start) {
  // Built aside, so that path is still untouched when a later part is refused. Parts only shrink,
  // so the result fits wherever path did.
  char16_t trimmed[kPathSize] = {};
  for (size_t i = 0; i < start; ++i) trimmed[i] = path[i];
  size_t length = start;
  size_t part = start;
  size_t kept = 0;  // the part's units up to its last one that stays
  for (size_t p = start;; ++p) {
    const bool end = path[p] == u'\0';
    if (!end && path[p] != u'\\') {
      // Moves on at each unit that is neither blank nor full stop, so those inside a name stay:
      // "a. b. ." has seven units and keeps the first four, "a. b".
      if (!EndsPartOfName(path[p])) kept = p + 1 - part;
      continue;
    }
    const size_t partLength = p - part;
    // "." and "..", which the system resolves, stay as they are.
    const bool dots =
        (partLength == 1 && path[part] == u'.') || (partLength == 2 && path[part] == u'.' && path[part + 1] == u'.');
    if (dots) kept = partLength;
    // An empty part is let through, as a trailing backslash leaves one at the end; only a part
    // that had units and lost them all is refused.
    if (partLength > 0 && kept == 0) return false;
    for (size_t i = 0; i < kept; ++i) trimmed[length++] = path[part + i];
    if (end) break;
    trimmed[length++] = u'\\';
    part = p + 1;
    kept = 0;
  }
  memcpy(path, trimmed, sizeof path);
  return true;
}

}  // namespace

TargetResult NormaliseTargetPath(const char16_t* folderText, AbsolutePathMaker& absolute, TargetPath& target) {
  memset(&target, 0, sizeof target);
  const size_t textLength = Utf16Length(folderText);
  if (textLength == 0) return TARGET_EMPTY;
  if (textLength > kMaxPathLength) return TARGET_TOO_LONG;
  if (IsDevicePath(folderText)) return TARGET_DEVICE_PATH;

  if (IsAbsoluteFolder(folderText)) {
    if (folderText[0] == u'\\') target.start = 2;
    memcpy(target.path, folderText, textLength * sizeof folderText[0]);
  } else {
    // Taken as typed, a relative folder would also reach the shortcuts as a
    // relative target, read against wherever each link is started from.
    char16_t full[kPathSize] = {};
    if (!absolute.MakeAbsolute(folderText, full)) return TARGET_TOO_LONG;
    // A form that fills the buffer without its zero did not fit; cut, it
    // would name another folder.
    if (full[kMaxPathLength] != u'\0') return TARGET_TOO_LONG;
    if (full[0] == u'\0') return TARGET_EMPTY;
    if (IsDevicePath(full)) return TARGET_DEVICE_PATH;
    memcpy(target.path, full, sizeof full);
    if (full[0] == u'\\' && full[1] == u'\\') target.start = 2;
  }

  if (!TrimParts(target.path, static_cast<size_t>(target.start))) {
    memset(&target, 0, sizeof target);
    return TARGET_BLANK_PART;
  }
  size_t length = Utf16Length(target.path);
  if (length == 0) {
    memset(&target, 0, sizeof target);
    return TARGET_EMPTY;
  }
  if (!EndsWithBackslash(target.path)) {
    if (length >= kMaxPathLength) {
      memset(&target, 0, sizeof target);
      return TARGET_TOO_LONG;
    }
    target.path[length++] = u'\\';
  }
  target.length = static_cast<int32_t>(length);
  return TARGET_OK;
}

// "C:\a\b\" is marked at 2, 4 and 6, giving the prefixes "C:", "C:\a" and "C:\a\b". In
// "\\srv\share\d\" the walk starts at 2, so the leading pair is not marked and the first prefix is
// "\\srv".
void MarkFolderChain(const TargetPath& target, bool (&separator)[kPathSize]) {
  memset(separator, 0, sizeof separator);
  for (int32_t i = target.start; i < target.length && i < static_cast<int32_t>(kPathSize); ++i)
    if (target.path[i] == u'\\') separator[i] = true;
}

void FormFolderPrefix(const TargetPath& target, int32_t length, char16_t (&prefix)[kPathSize]) {
  memset(prefix, 0, sizeof prefix);
  if (length <= 0) return;
  // Held to the path's own length, so that the copy stays inside both buffers and the prefix keeps
  // its terminating zero.
  if (length > target.length) length = target.length;
  memcpy(prefix, target.path, static_cast<size_t>(length) * sizeof prefix[0]);
}

int32_t ProgressStep(int32_t pathLength, int32_t files, int32_t desktop, int32_t startup) {
  // Summed in 64 bits, as four 32-bit counts could overflow. A total of 25 gives 4; a total of 30
  // gives 3, so thirty steps reach only 90.
  const int64_t total = static_cast<int64_t>(pathLength) + files + desktop + startup;
  if (total <= 0) return 0;
  return static_cast<int32_t>(100 / total);
}

bool FormEntryKey(int32_t n, char (&key)[kEntryKeySize]) {
  memset(key, 0, sizeof key);
  // This range keeps the key to three digits, so the last byte stays the zero set above.
  if (n < 1 || n > kMaxEntries) return false;
  char digits[kEntryKeySize] = {};
  size_t count = 0;
  // Digits come out last first and are turned round below: 120 is gathered as 0, 2, 1 and becomes
  // "120", with no leading zeros.
  for (int32_t rest = n; rest > 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
  for (size_t i = 0; i < count; ++i) key[i] = digits[count - 1 - i];
  return true;
}

bool IsEntryInsideTarget(const char16_t* entry) {
  if (IsSeparator(entry[0])) return false;
  const char16_t* part = entry;
  for (const char16_t* p = entry;; ++p) {
    if (*p == u':') return false;
    if (*p == u'\0' || IsSeparator(*p)) {
      const size_t length = static_cast<size_t>(p - part);
      if (IsDotsAndBlanks(part, length) || IsDeviceName(part, length)) return false;
      // True is returned only at the terminating zero, once every part has been looked at:
      // "sub\..\x" fails at its second part, "sub\nul.txt" at its last.
      if (*p == u'\0') return true;
      part = p + 1;
    }
  }
}

// Neither folder nor name may lie in path, which is cleared before they are read.
bool JoinPath(const char16_t* folder, const char16_t* name, char16_t (&path)[kPathSize]) {
  memset(path, 0, sizeof path);
  const size_t folderLength = Utf16Length(folder);
  const size_t nameLength = Utf16Length(name);
  // The folder's length is tested first, because the unsigned subtraction after it would wrap for
  // a longer one.
  if (folderLength > kMaxPathLength || nameLength > kMaxPathLength - folderLength) return false;
  memcpy(path, folder, folderLength * sizeof path[0]);
  memcpy(path + folderLength, name, nameLength * sizeof path[0]);
  return true;
}

void FolderOf(const char16_t* path, char16_t (&folder)[kPathSize]) {
  memset(folder, 0, sizeof folder);
  size_t length = Utf16Length(path);
  if (length > kMaxPathLength) length = kMaxPathLength;
  while (length > 0 && !IsSeparator(path[length - 1])) --length;
  memcpy(folder, path, length * sizeof folder[0]);
  if (length == 0) folder[0] = u'.';
}

void RemoveLastExtension(char16_t* name) {
  char16_t* dot = NULL;
  for (char16_t* p = name; *p; ++p) {
    // A blank or a backslash cancels any full stop before it: "v1.2 x.exe" becomes "v1.2 x", while
    // "notes.old copy" stays whole.
    if (*p == u'\\' || *p == u' ')
      dot = NULL;
    else if (*p == u'.')
      dot = p;
  }
  if (dot) *dot = u'\0';
}

// With the special folder "C:\Desk", the target path "C:\App\" and the entry "run.exe", the link
// is "C:\Desk\run.lnk" and points to "C:\App\run.exe". targetPath must bring its own trailing
// backslash; the special folder is given one if it lacks it.
ShortcutResult FormShortcut(const char16_t* targetPath, const char16_t* specialFolder, const char16_t* entry,
                            ShortcutPaths& paths) {
  memset(&paths, 0, sizeof paths);
  if (specialFolder[0] == u'\0') return SHORTCUT_NO_FOLDER;

  char16_t folder[kPathSize] = {};
  const size_t folderLength = Utf16Length(specialFolder);
  if (folderLength > kMaxPathLength) return SHORTCUT_TOO_LONG;
  memcpy(folder, specialFolder, folderLength * sizeof folder[0]);
  if (!EndsWithBackslash(folder)) {
    if (folderLength >= kMaxPathLength) return SHORTCUT_TOO_LONG;
    folder[folderLength] = u'\\';
  }

  char16_t name[kPathSize] = {};
  // The extension is cut from a copy, since the link's target needs the entry whole.
  if (!CopyUtf16(entry, name)) return SHORTCUT_TOO_LONG;
  RemoveLastExtension(name);

  const char16_t kLinkExtension[] = u".lnk";
  char16_t linkName[kPathSize] = {};
  if (!JoinPath(name, kLinkExtension, linkName) || !JoinPath(folder, linkName, paths.linkPath) ||
      !JoinPath(targetPath, entry, paths.linkTarget)) {
    // The link path may already be formed when the target fails to fit, so both are cleared and no
    // half-filled pair is left.
    memset(&paths, 0, sizeof paths);
    return SHORTCUT_TOO_LONG;
  }
  return SHORTCUT_OK;
}

}  // namespace install
