#include "installer/core/profile_encoding.h"

#include <stdint.h>
#include <string.h>

#include "common/utf16.h"
#include "installer/core/texts.h"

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

const char* ProfileEncodingName(ProfileEncoding encoding) {
  switch (encoding) {
    case PROFILE_UTF16LE:
      return texts::kEncodingUtf16Le;
    case PROFILE_UTF16BE:
      return texts::kEncodingUtf16Be;
    case PROFILE_UTF8:
      return texts::kEncodingUtf8;
    case PROFILE_CODE_PAGE_932:
      break;
  }
  return texts::kEncodingCodePage932;
}

CharRule ProfileReadingRule(ProfileEncoding encoding) {
  return encoding == PROFILE_CODE_PAGE_932 ? CharRule::CodePage932() : CharRule::SingleByte();
}

namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

size_t PutUtf8(uint32_t value, char* out) {
  unsigned char* p = reinterpret_cast<unsigned char*>(out);
  if (value < 0x80) {
    p[0] = static_cast<unsigned char>(value);
    return 1;
  }
  if (value < 0x800) {
    p[0] = static_cast<unsigned char>(0xC0 | value >> 6);
    p[1] = static_cast<unsigned char>(0x80 | (value & 0x3F));
    return 2;
  }
  if (value < 0x10000) {
    p[0] = static_cast<unsigned char>(0xE0 | value >> 12);
    p[1] = static_cast<unsigned char>(0x80 | (value >> 6 & 0x3F));
    p[2] = static_cast<unsigned char>(0x80 | (value & 0x3F));
    return 3;
  }
  p[0] = static_cast<unsigned char>(0xF0 | value >> 18);
  p[1] = static_cast<unsigned char>(0x80 | (value >> 12 & 0x3F));
  p[2] = static_cast<unsigned char>(0x80 | (value >> 6 & 0x3F));
  p[3] = static_cast<unsigned char>(0x80 | (value & 0x3F));
  return 4;
}

}  // namespace

size_t Utf16ProfileAsUtf8(const char* bytes, size_t size, const ProfileForm& form, char* out) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes) + form.markSize;
  const size_t units = (size - form.markSize) / 2;
  const int low = form.encoding == PROFILE_UTF16LE ? 0 : 1;
  const auto unitAt = [&](size_t i) { return static_cast<char16_t>(text[2 * i + low] | text[2 * i + 1 - low] << 8); };
  size_t written = 0;
  for (size_t i = 0; i < units; ++i) {
    const char16_t unit = unitAt(i);
    if (IsLeadSurrogate(unit) && i + 1 < units && IsTrailSurrogate(unitAt(i + 1))) {
      written += PutUtf8(0x10000 + ((unit - 0xD800u) << 10) + (unitAt(i + 1) - 0xDC00u), out + written);
      ++i;
    } else if (IsLeadSurrogate(unit) || IsTrailSurrogate(unit)) {
      out[written++] = '\xFF';
    } else {
      written += PutUtf8(unit, out + written);
    }
  }
  return written;
}

ProfileResult DecodeProfileValue(const char* bytes, size_t length, char16_t* value, size_t units) {
  if (units > 0) value[0] = u'\0';
  const Utf8Decoded counted = DecodeUtf8(bytes, length, nullptr);
  if (!counted.wellFormed) return PROFILE_NOT_READABLE;
  if (counted.units >= units) return PROFILE_TOO_LONG;
  DecodeUtf8(bytes, length, value);
  value[counted.units] = u'\0';
  return PROFILE_FOUND;
}

}  // namespace install
