// What the guarded file move decides without a window system: which leading
// parts of an entry are looked at before anything is moved, and whether an
// entry names a given file.
#pragma once
#include <stddef.h>

#include "installer/core/rules.h"

namespace install {

// The unit lengths of the entry's leading parts, shortest first: one for
// every folder on its way and, last, the whole entry. Separators are
// backslashes and slashes; an empty part adds nothing. Returns how many
// lengths were written.
size_t EntryPartEnds(const char16_t* entry, size_t (&ends)[kEntrySize]);

// True when the entry's last part is fileName, an ASCII name, in any case.
bool EntryNamesFile(const char16_t* entry, const char* asciiFileName);

}  // namespace install
