#include "installer/core/profile_encoding.h"

#include <string.h>

#include "common/utf16.h"

namespace install {

namespace {

bool StartsWith(const char* bytes, size_t size, const char* mark, size_t markSize) {
  return size >= markSize && memcmp(bytes, mark, markSize) == 0;
}

}  // namespace

ProfileForm DetectProfileEncoding(const char* bytes, size_t size) {
  if (StartsWith(bytes, size, "\xFF\xFE", 2)) return {PROFILE_UTF16LE, 2};
  if (StartsWith(bytes, size, "\xFE\xFF", 2)) return {PROFILE_UTF16BE, 2};
  if (StartsWith(bytes, size, "\xEF\xBB\xBF", 3)) return {PROFILE_UTF8, 3};
  const Utf8Decoded decoded = DecodeUtf8(bytes, size, nullptr);
  if (decoded.wellFormed && decoded.multiByte) return {PROFILE_UTF8, 0};
  return {PROFILE_CODE_PAGE_932, 0};
}

size_t DecodeProfileText(const char* bytes, size_t size, const ProfileForm& form, char16_t* out) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes) + form.markSize;
  const size_t length = size - form.markSize;
  switch (form.encoding) {
    case PROFILE_UTF16LE:
    case PROFILE_UTF16BE: {
      const int low = form.encoding == PROFILE_UTF16LE ? 0 : 1;
      for (size_t i = 0; i < length / 2; ++i)
        out[i] = static_cast<char16_t>(text[2 * i + low] | text[2 * i + 1 - low] << 8);
      return length / 2;
    }
    case PROFILE_UTF8:
      return DecodeUtf8(bytes + form.markSize, length, out).units;
    case PROFILE_CODE_PAGE_932:
      break;
  }
  return 0;
}

}  // namespace install
