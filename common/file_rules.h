// What the guarded file operations decide from plain values: which names are
// the temporary files of an interrupted replacement, which reparse points
// stand for a name elsewhere, whether two file identities are one file, and
// whether a path lies inside a folder.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace files {

// A temporary file is named kTemporaryPrefix and kTemporaryDigits
// upper-case hexadecimal digits, and nothing else is: a file left by an
// interrupted run is known by exactly that.
const char16_t kTemporaryPrefix[] = u"~mv";
const size_t kTemporaryPrefixLength = sizeof kTemporaryPrefix / sizeof kTemporaryPrefix[0] - 1;
const size_t kTemporaryDigits = 4;
const size_t kTemporaryNameLength = kTemporaryPrefixLength + kTemporaryDigits;

// The temporary name for unique's low 16 bits, with its zero.
void FormTemporaryName(uint32_t unique, char16_t (&name)[kTemporaryNameLength + 1]);
// True for a name FormTemporaryName gives, whole: a search for the
// pattern also finds shorter names and short (8.3) ones.
bool IsTemporaryName(const char16_t* name);

// True for a reparse tag whose point stands for another name (a junction,
// a symbolic link, a mounted volume): what lies behind it may be anywhere.
// Other tags (deduplicated, cloud or compressed files) mark a file that is
// itself. Windows keeps that in the tag's own bit 29: see "Reparse Point
// Tags" and IsReparseTagNameSurrogate in Microsoft's documentation.
bool IsNameSurrogate(uint32_t tag);

// A file's identity on its volume: the 128-bit file id where the system
// gives one (FILE_ID_INFO, Windows 8 and later), else the 64-bit file
// index widened, which is not unique on ReFS. Some servers give zero.
struct FileIdentity {
  bool wide;  // the 128-bit id
  uint64_t volume;
  uint8_t id[16];
};

enum Sameness {
  FILES_DIFFERENT,
  FILES_SAME,
  FILES_UNKNOWN,  // the identities cannot tell: a zero id, or two kinds of id
};

// Another volume is another file whatever the ids; a zero id names no file,
// so it is never taken for equal to another zero.
Sameness CompareIdentities(const FileIdentity& first, const FileIdentity& second);

// True when path is folder or lies below it, comparing whole parts and ASCII
// letters in either case, as the file system names them. Both absolute; a
// trailing backslash on either changes nothing.
bool IsAtOrBelow(const char16_t* path, const char16_t* folder);

}  // namespace files
