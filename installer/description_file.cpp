/*
 * Loads the description file at construction and sizes whole-value buffers from its length.
 */
#include "installer/description_file.h"

#include "common/utf16.h"

// file_ must stay declared before reader_, which is built from its bytes.
DescriptionFile::DescriptionFile(const char16_t* path) : file_(AsWide(path)), reader_(file_.bytes(), file_.size()) {}

void DescriptionFile::ReadWhole(const char* section, const char* key,
                                ScopedBuffer<char, install::kPathSize>& value) const {
  // The extra byte is for the terminating zero.
  value.Reserve(file_.size() + 1);
  reader_.ReadText(section, key, value.Get(), value.capacity());
}
