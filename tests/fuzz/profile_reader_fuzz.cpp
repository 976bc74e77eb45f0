// Arbitrary setup.ini bytes, names and buffer sizes through the reader: it
// reads nothing outside the file and writes nothing past the buffer; a found
// value fits its buffer, is a run of the file's bytes and holds a CR or LF
// only as the second byte of a character; a refused value is there whole
// when the buffer is large enough; names match in either ASCII case; the
// integer read falls back to its default exactly when there is no text.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/char_rule.h"
#include "common/utf16.h"
#include "installer/core/profile_encoding.h"
#include "installer/core/profile_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

// The other ASCII case of every single-byte letter; the bytes of a
// double-byte character stay.
std::string OtherCase(const CharRule& rule, const std::string& name) {
  std::string other = name;
  for (size_t i = 0; i < other.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(other[i]);
    if (rule.IsLeadByte(c)) {
      ++i;
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
      other[i] = static_cast<char>(c ^ 0x20);
    }
  }
  return other;
}

// Reads into a block of exactly size bytes and one canary after it.
install::ProfileResult Read(const install::ProfileReader& reader, const std::string& section, const std::string& key,
                            size_t size, std::string& value) {
  std::vector<char> buffer(size + 1, '#');
  const install::ProfileResult result = reader.ReadText(section.c_str(), key.c_str(), buffer.data(), size);
  Require(buffer[size] == '#');
  const char* end = static_cast<const char*>(memchr(buffer.data(), '\0', size));
  Require(size == 0 || end != nullptr);
  value.assign(buffer.data(), end ? static_cast<size_t>(end - buffer.data()) : 0);
  return result;
}

std::string AsUtf8(const char16_t* text, size_t units) {
  std::string bytes;
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | c >> 6);
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | c >> 12);
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | c >> 18);
      bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

void CheckEncoding(const std::vector<char>& file) {
  const install::ProfileForm form = install::DetectProfileEncoding(file.data(), file.size());
  Require(form.markSize <= file.size());
  std::vector<char16_t> text(file.size() + 1, u'#');
  const size_t units = install::DecodeProfileText(file.data(), file.size(), form, text.data());
  Require(units <= file.size() - form.markSize && text[file.size()] == u'#');
  switch (form.encoding) {
    case install::PROFILE_CODE_PAGE_932:
      Require(units == 0 && form.markSize == 0);
      break;
    case install::PROFILE_UTF16LE:
    case install::PROFILE_UTF16BE: {
      Require(form.markSize == 2 && units == (file.size() - 2) / 2);
      // The reader's UTF-8 text: within three bytes a unit, and the same
      // text again wherever it holds no lone surrogate.
      std::vector<char> utf8(3 * units + 1, '#');
      const size_t written = install::Utf16ProfileAsUtf8(file.data(), file.size(), form, utf8.data());
      Require(written <= 3 * units && utf8[3 * units] == '#');
      std::vector<char16_t> back(written + 1);
      const Utf8Decoded decoded = DecodeUtf8(utf8.data(), written, back.data());
      if (decoded.wellFormed)
        Require(decoded.units == units && std::equal(back.begin(), back.begin() + units, text.begin()));
      break;
    }
    case install::PROFILE_UTF8:
      if (form.markSize == 0) Require(AsUtf8(text.data(), units) == std::string(file.begin(), file.end()));
      break;
  }
}

}  // namespace

// The first bytes give the lengths of the section name, the key name and the
// buffer; the names follow, and the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t sectionLength = data[0] % 16;
  const size_t keyLength = data[1] % 16;
  const size_t bufferSize = data[2];
  data += 3;
  size -= 3;
  if (size < sectionLength + keyLength) return 0;
  // The names as zero-ended texts: a zero inside one ends it.
  const std::string section(reinterpret_cast<const char*>(data), sectionLength);
  const std::string key(reinterpret_cast<const char*>(data + sectionLength), keyLength);
  data += sectionLength + keyLength;
  size -= sectionLength + keyLength;
  const std::vector<char> file(data, data + size);
  const install::ProfileReader reader(file.data(), file.size());
  const CharRule rule = CharRule::CodePage932();

  std::string value;
  const install::ProfileResult result = Read(reader, section, key, bufferSize, value);
  std::string whole;
  const install::ProfileResult wholeResult = Read(reader, section, key, file.size() + 1, whole);
  switch (result) {
    case install::PROFILE_MISSING:
      Require(value.empty() && wholeResult == install::PROFILE_MISSING);
      break;
    case install::PROFILE_TOO_LONG:
      Require(value.empty() && wholeResult == install::PROFILE_FOUND && whole.size() >= bufferSize);
      break;
    case install::PROFILE_FOUND:
      Require(value.size() < bufferSize && wholeResult == install::PROFILE_FOUND && value == whole);
      break;
    case install::PROFILE_NOT_READABLE:
      Require(false);  // only its callers, which decode, say so
      break;
  }
  if (wholeResult == install::PROFILE_FOUND) {
    Require(whole.empty() || std::search(file.begin(), file.end(), whole.begin(), whole.end()) != file.end());
    for (const char* p = whole.c_str(); *p; p += rule.CharLength(p)) Require(*p != '\r' && *p != '\n');
  }

  std::string other;
  const std::string otherSection = OtherCase(rule, section.c_str());
  const std::string otherKey = OtherCase(rule, key.c_str());
  Require(Read(reader, otherSection, otherKey, file.size() + 1, other) == wholeResult && other == whole);

  const bool noText = wholeResult == install::PROFILE_MISSING || whole.empty();
  const int32_t first = reader.ReadInt(section.c_str(), key.c_str(), 1);
  const int32_t second = reader.ReadInt(section.c_str(), key.c_str(), 2);
  Require(noText ? first == 1 && second == 2 : first == second);

  CheckEncoding(file);
  return 0;
}
