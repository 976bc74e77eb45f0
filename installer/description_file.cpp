#include "installer/description_file.h"

#include "common/utf16.h"
#include "winsvc/text.h"

DescriptionFile::Text::Text(const winsvc::FileBytes& file) : bytes_(file.bytes()), size_(file.size()) {
  const install::ProfileForm form = install::DetectProfileEncoding(file.bytes(), file.size());
  encoding_ = form.encoding;
  bytes_ += form.markSize;
  size_ -= form.markSize;
  if (form.encoding != install::PROFILE_UTF16LE && form.encoding != install::PROFILE_UTF16BE) return;
  converted_.Reserve(3 * (size_ / 2) + 1);
  size_ = install::Utf16ProfileAsUtf8(file.bytes(), file.size(), form, converted_.Get());
  converted_.Get()[size_] = '\0';
  bytes_ = converted_.Get();
}

DescriptionFile::DescriptionFile(const char16_t* path)
    : file_(AsWide(path)),
      text_(file_),
      reader_(text_.bytes(), text_.size(), install::ProfileReadingRule(text_.encoding())) {}

install::ProfileResult DescriptionFile::ReadWhole(const char* section, const char* key,
                                                  ScopedBuffer<char, install::kPathSize>& value) const {
  value.Reserve(text_.size() + 1);
  return reader_.ReadText(section, key, value.Get(), value.capacity());
}

install::ProfileResult DescriptionFile::ReadEntry(const char* section, const char* key,
                                                  char16_t (&entry)[install::kEntrySize]) const {
  memset(entry, 0, sizeof entry);
  // 31 units of UTF-8 take at most 93 bytes: a value that does not fit here
  // is too long in units as well.
  char value[4 * install::kEntrySize];
  const size_t size = IsUnicode() ? sizeof value : install::kEntrySize;
  const install::ProfileResult read = reader_.ReadText(section, key, value, size);
  if (read != install::PROFILE_FOUND) return read;
  if (IsUnicode()) return install::DecodeProfileValue(value, lstrlenA(value), entry, install::kEntrySize);
  // Never more units than bytes: 932 has no character outside the first
  // plane.
  const winsvc::WideText wide(value, winsvc::kTextCodePage);
  if (!wide.complete()) return install::PROFILE_NOT_READABLE;
  CopyUtf16(AsUtf16(wide.Get()), entry);
  return install::PROFILE_FOUND;
}

install::ProfileResult DescriptionFile::ReadWholeWide(const char* section, const char* key,
                                                      ScopedBuffer<char16_t, install::kPathSize>& value) const {
  ScopedBuffer<char, install::kPathSize> bytes;
  value.Get()[0] = u'\0';
  const install::ProfileResult read = ReadWhole(section, key, bytes);
  if (read != install::PROFILE_FOUND) return read;
  // Never more units than bytes, in either encoding.
  const size_t length = lstrlenA(bytes.Get());
  value.Reserve(length + 1);
  if (IsUnicode()) {
    const Utf8Decoded decoded = DecodeUtf8(bytes.Get(), length, value.Get());
    value.Get()[decoded.units] = u'\0';
    return decoded.wellFormed ? install::PROFILE_FOUND : install::PROFILE_NOT_READABLE;
  }
  const winsvc::WideText wide(bytes.Get(), winsvc::kTextCodePage);
  CopyUtf16(AsUtf16(wide.Get()), value.Get(), value.capacity());
  return wide.complete() ? install::PROFILE_FOUND : install::PROFILE_NOT_READABLE;
}
