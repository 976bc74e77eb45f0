// The installer's rules that need no window system: the caption, the first
// state of the check boxes, the centring arithmetic, the target path and its
// folder chain, the progress step, entry keys and the paths of a shortcut.
// Paths are UTF-16, as Windows holds them, so that any folder name works
// whatever the system's code page; a separator is never part of another
// unit, so the rules walk them unit by unit. A code page 932 setup.ini's
// product name stays its bytes, a Unicode one's is UTF-16. Every path size counts UTF-16
// units, as Windows does without the long-path prefix, and includes the
// terminating zero.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/char_rule.h"

namespace install {

// Paths: 259 units and the terminating zero.
const size_t kPathSize = 260;
const size_t kMaxPathLength = kPathSize - 1;
// An entry of the description and its zero: 31 bytes of a code page 932
// file, which converted never take more units than they had bytes, or 31
// UTF-16 units of a Unicode one, as GetPrivateProfileStringW fills a buffer
// whose size its documentation counts in characters (nSize), cutting a
// longer value to nSize - 1 of them.
const size_t kEntrySize = 32;
// An entry's key: three digits and the zero, so at most 999 entries.
const size_t kEntryKeySize = 4;
const int32_t kMaxEntries = 999;

bool EndsWithBackslash(const char16_t* text);

// The product name (code page 932 bytes) followed by the fixed suffix. A name
// too long for both to fit is cut at a character boundary, so that the
// suffix always shows.
void FormCaption(const CharRule& rule, const char* name, char (&caption)[kPathSize]);
// The same for the product name of a Unicode setup.ini, in UTF-16 units, cut
// between whole characters.
void FormCaption(const char16_t* name, char16_t (&caption)[kPathSize]);

// A check box starts checked unless its section's count is 0; a disabled box
// is the one that starts unchecked.
bool CheckBoxStartsChecked(int32_t count);

struct ScreenRect {
  int32_t left, top, right, bottom;
};
struct ScreenPoint {
  int32_t x, y;
};
// Where a window goes to stand centred on the desktop: its size against the
// desktop's right and bottom edges, halved and truncated towards zero.
ScreenPoint CenteredOrigin(const ScreenRect& desktop, const ScreenRect& window);

// The absolute form of a relative folder text, against the current directory.
class AbsolutePathMaker {
 public:
  // False when it cannot be formed within kPathSize units.
  virtual bool MakeAbsolute(const char16_t* text, char16_t (&absolute)[kPathSize]) = 0;

 protected:
  ~AbsolutePathMaker() {}
};

struct TargetPath {
  char16_t path[kPathSize];  // ends in a backslash
  int32_t start;             // 2 for a network path, else 0: where the folder walk begins
  int32_t length;            // units, the trailing backslash included
};

enum TargetResult {
  TARGET_OK,
  TARGET_EMPTY,        // no folder text, or one whose absolute form is empty
  TARGET_TOO_LONG,     // over 259 units, or no room left for the trailing backslash
  TARGET_BLANK_PART,   // a part of nothing but full stops and blanks, which names no folder
  TARGET_DEVICE_PATH,  // begins \\?\ or \\.\, which passes by Windows' own reading of paths
};

// Normalises the folder text: a network path (two leading backslashes) and a
// path from a drive's root are used as they are; any other text is relative
// (to the current directory, or to the current drive's) and made absolute.
// Each part then loses the blanks and full stops it ends in, as Windows drops
// them when it names a folder, so that the files go where the folder was
// made; "." and ".." stay, for Windows resolves them. A backslash is appended
// when the last character is not one. A text that does not fit is refused,
// never cut. A text in the form that asks Windows to take a path as it is
// (\\?\) or names a device (\\.\) is refused: this rule's trimming would
// change such a path, and the shortcuts would carry the prefix.
TargetResult NormaliseTargetPath(const char16_t* folderText, AbsolutePathMaker& absolute, TargetPath& target);

// True for a folder text that names its place without the current directory
// or drive: a network path, or a drive letter, a colon and a separator.
bool IsAbsoluteFolder(const char16_t* text);

// True for a folder text that starts from the current directory: neither a
// separator nor a drive's colon comes first. The empty text names nothing.
bool IsRelativeToCurrentDirectory(const char16_t* text);

// Marks the positions of the folder walk at which a folder is created: the
// backslashes from the start index on. The prefix before each marked
// position names the folder.
void MarkFolderChain(const TargetPath& target, bool (&separator)[kPathSize]);

// The first length units of the target path.
void FormFolderPrefix(const TargetPath& target, int32_t length, char16_t (&prefix)[kPathSize]);

// 100 divided by the number of steps of the run; 0 when there are more than
// 100 steps or, with negative counts, none at all.
int32_t ProgressStep(int32_t pathLength, int32_t files, int32_t desktop, int32_t startup);

// The decimal key of entry n, 1 to 999; false, leaving the key empty, for any
// other n.
bool FormEntryKey(int32_t n, char (&key)[kEntryKeySize]);

// An entry names a file in the target folder (or one of its existing
// subfolders) and, for the files section, the same name in the current
// directory. True unless it could reach outside them: a drive or stream
// colon, a leading separator, a part made only of dots and blanks, or a
// device name (the superscript digits one to three among the ports'
// numbers). The empty entry passes: it names the folder itself.
bool IsEntryInsideTarget(const char16_t* entry);

// folder (ending in a backslash) followed by name; false, leaving path
// empty, when it would not fit.
bool JoinPath(const char16_t* folder, const char16_t* name, char16_t (&path)[kPathSize]);

// The path's folder, up to and with its last separator, into a zeroed
// buffer; "." for a bare name. Two paths name one folder this way only when
// they spell it alike, which is all a cache of the folder last used needs.
void FolderOf(const char16_t* path, char16_t (&folder)[kPathSize]);

// Cuts the last extension of a file name in place, as the shell does: from
// the last full stop of the last part, unless a blank follows it.
void RemoveLastExtension(char16_t* name);

struct ShortcutPaths {
  char16_t linkPath[kPathSize];    // special folder, entry without its extension, ".lnk"
  char16_t linkTarget[kPathSize];  // target path and entry
};

enum ShortcutResult {
  SHORTCUT_OK,
  SHORTCUT_NO_FOLDER,  // the special folder's path is empty
  SHORTCUT_TOO_LONG,   // the link path or the link target would not fit
};

ShortcutResult FormShortcut(const char16_t* targetPath, const char16_t* specialFolder, const char16_t* entry,
                            ShortcutPaths& paths);

}  // namespace install
