#include "installer/description_file.h"

#include "common/utf16.h"
#include "installer/core/profile_encoding.h"
#include "winsvc/text.h"

DescriptionFile::Text::Text(const winsvc::FileBytes& file) : bytes_(file.bytes()), size_(file.size()) {
  const install::ProfileForm form = install::DetectProfileEncoding(file.bytes(), file.size());
  if (form.encoding == install::PROFILE_CODE_PAGE_932) return;
  // Never more units than bytes, and never more than two bytes a unit.
  ScopedBuffer<char16_t, 1> wide(file.size());
  const size_t units = install::DecodeProfileText(file.bytes(), file.size(), form, wide.Get());
  converted_.Reserve(2 * units + 1);
  size_ = winsvc::ToTextBytesMarked(wide.Get(), units, converted_.Get());
  converted_.Get()[size_] = '\0';
  bytes_ = converted_.Get();
}

DescriptionFile::DescriptionFile(const char16_t* path)
    : file_(AsWide(path)), text_(file_), reader_(text_.bytes(), text_.size()) {}

void DescriptionFile::ReadWhole(const char* section, const char* key,
                                ScopedBuffer<char, install::kPathSize>& value) const {
  value.Reserve(text_.size() + 1);
  reader_.ReadText(section, key, value.Get(), value.capacity());
}
