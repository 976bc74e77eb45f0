// Arbitrary folder texts, special folders and entries through the installer's
// path rules, in each code page a system may have: whatever a user types or a
// description holds, every path stays inside its 260-byte buffer, is refused
// whole rather than cut, and the folder walk only ever stops at real
// backslashes of the target path. Where the characters lie is decided by the
// C library's converters, not by the rule under test.
#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "installer/core/rules.h"

namespace {

using install::kMaxPathLength;
using install::kPathSize;

// Texts are at most this long: well past the 259 bytes a path may hold, so
// that both sides of every limit are reached.
const size_t kMaxText = 400;

void Require(bool condition) {
  if (!condition) abort();
}

bool StartsWith(const char* text, const std::string& prefix) {
  return strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// The current directory of the run, put in front of a text beginning with a
// full stop; too long a result is refused, as the real call does.
class FuzzAbsolute : public install::AbsolutePathMaker {
 public:
  explicit FuzzAbsolute(const std::string& currentDirectory) : current_(currentDirectory) {}
  bool MakeAbsolute(const char* text, char (&absolute)[kPathSize]) override {
    const std::string full = current_ + "\\" + text;
    if (full.size() > kMaxPathLength) return false;
    memcpy(absolute, full.c_str(), full.size() + 1);
    return true;
  }

 private:
  std::string current_;
};

// Where the characters of a text lie in one code page, found by the C
// library's converter. A double-byte code page's lead bytes are those the
// converter finds incomplete alone; as on Windows, a lead byte takes the next
// byte with it, whatever it is. A UTF-8 character is what the converter
// decodes as one.
class CodePage {
 public:
  // The code pages whose lead bytes the C library and Windows agree on.
  static const CodePage& Pick(uint8_t selector) {
    static const CodePage pages[] = {CodePage("CP932", CharRule::CodePage932()), CodePage("CP936", Rule936()),
                                     CodePage("CP1252", CharRule::SingleByte()), CodePage("UTF-8", CharRule::Utf8())};
    return pages[selector % (sizeof pages / sizeof pages[0])];
  }

  // The product's rule for the code page, as winsvc forms it.
  const CharRule& rule() const { return rule_; }

  // The length of the character at text[i]; cutShort tells whether the end
  // of the text cut it short (it then counts 1, as a byte of its own).
  size_t CharLength(const char* text, size_t i, size_t length, bool* cutShort = NULL) const {
    bool cut = false;
    size_t step = 1;
    if (utf8_) {
      const size_t rest = length - i;
      step = Decode(text + i, rest < 4 ? rest : 4);
      if (step == 0) {
        // Four bytes or more that begin no character are no cut one.
        cut = rest < 4 && Completes(text + i, rest);
        step = 1;
      }
    } else if (lead_[static_cast<unsigned char>(text[i])]) {
      if (i + 1 < length)
        step = 2;
      else
        cut = true;
    }
    if (cutShort) *cutShort = cut;
    return step;
  }

  void MarkBoundaries(const char* text, size_t length, bool (&boundary)[kPathSize]) const {
    memset(boundary, 0, sizeof boundary);
    for (size_t i = 0; i < length && i < kPathSize; i += CharLength(text, i, length)) boundary[i] = true;
  }

  // The text without a character that its end cut short.
  std::string WithoutCutEnd(const std::string& text) const {
    for (size_t i = 0; i < text.size();) {
      bool cut;
      const size_t step = CharLength(text.c_str(), i, text.size(), &cut);
      if (cut) return text.substr(0, i);
      i += step;
    }
    return text;
  }

 private:
  static CharRule Rule936() {
    const uint8_t kLeads[] = {0x81, 0xFE};
    return CharRule::DoubleByte(kLeads, sizeof kLeads);
  }

  CodePage(const char* name, const CharRule& rule) : rule_(rule), utf8_(strcmp(name, "UTF-8") == 0) {
    decoder_ = iconv_open("UTF-32LE", name);
    Require(decoder_ != reinterpret_cast<iconv_t>(-1));
    for (int byte = 0; byte < 256; ++byte) {
      char in = static_cast<char>(byte);
      lead_[byte] = !utf8_ && Convert(&in, 1) == EINVAL;
    }
  }

  // 0 when the bytes converted whole, else the converter's error.
  int Convert(const char* bytes, size_t size, size_t* used = NULL) const {
    iconv(decoder_, NULL, NULL, NULL, NULL);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size;
    char out[4];
    char* to = out;
    size_t outLeft = sizeof out;
    const size_t result = iconv(decoder_, &in, &inLeft, &to, &outLeft);
    if (used) *used = outLeft == 0 ? size - inLeft : 0;
    return result == static_cast<size_t>(-1) && outLeft != 0 ? errno : 0;
  }

  // The bytes of the one character at the start, or 0 when the bytes end
  // before it does; an invalid byte is a character of its own.
  size_t Decode(const char* bytes, size_t size) const {
    size_t used = 0;
    const int error = Convert(bytes, size, &used);
    if (used > 0) return used;
    return error == EINVAL ? 0 : 1;
  }

  // True when some continuation bytes make the bytes one character: only
  // then did the end cut a character short.
  bool Completes(const char* bytes, size_t size) const {
    const unsigned char kTails[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
    char sequence[8];
    memcpy(sequence, bytes, size);
    for (size_t added = 1; size + added <= 4; ++added) {
      size_t combinations = 1;
      for (size_t k = 0; k < added; ++k) combinations *= sizeof kTails;
      for (size_t n = 0; n < combinations; ++n) {
        for (size_t k = 0, rest = n; k < added; ++k, rest /= sizeof kTails)
          sequence[size + k] = static_cast<char>(kTails[rest % sizeof kTails]);
        size_t used = 0;
        if (Convert(sequence, size + added, &used) == 0 && used == size + added) return true;
      }
    }
    return false;
  }

  CharRule rule_;
  bool utf8_;
  iconv_t decoder_;
  bool lead_[256];
};

// Splits the input at its first two zero bytes into three texts.
std::string Take(const uint8_t*& data, size_t& size) {
  const void* zero = memchr(data, 0, size);
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  std::string text(reinterpret_cast<const char*>(data), length < kMaxText ? length : kMaxText);
  const size_t used = zero ? length + 1 : length;
  data += used;
  size -= used;
  return text;
}

void CheckTargetPath(const CodePage& page, const std::string& folderText, const std::string& currentDirectory,
                     install::TargetPath& target, install::TargetResult& result) {
  FuzzAbsolute absolute(currentDirectory);
  result = install::NormaliseTargetPath(page.rule(), folderText.c_str(), absolute, target);
  if (result != install::TARGET_OK) {
    const install::TargetPath zero = {};
    Require(memcmp(&target, &zero, sizeof target) == 0);
    Require(result != install::TARGET_EMPTY || page.WithoutCutEnd(folderText).empty() ||
            !install::IsAbsoluteFolder(folderText.c_str()));
    return;
  }
  const size_t length = strlen(target.path);
  Require(length == static_cast<size_t>(target.length) && length >= 1 && length <= kMaxPathLength);
  Require(install::EndsWithBackslash(page.rule(), target.path));
  // A relative text takes the kind of its absolute form.
  const std::string absoluteText = install::IsAbsoluteFolder(folderText.c_str()) ? folderText : target.path;
  const bool network = absoluteText.size() >= 2 && absoluteText[0] == '\\' && absoluteText[1] == '\\';
  Require(target.start == (network ? 2 : 0));
  // From a drive's root or a server, kept there, trimmed and a backslash
  // appended at most; any other text is replaced by its absolute form.
  if (install::IsAbsoluteFolder(folderText.c_str())) {
    const std::string kept = page.WithoutCutEnd(folderText);
    Require(memcmp(target.path, kept.c_str(), network ? 2 : 3) == 0);
    Require(length <= kept.size() + 1);
  }
  bool separator[kPathSize];
  install::MarkFolderChain(page.rule(), target, separator);
  bool boundary[kPathSize];
  page.MarkBoundaries(target.path, length, boundary);
  // The last character is a backslash of its own, not the end of another.
  Require(target.path[length - 1] == '\\' && boundary[length - 1]);
  int32_t last = -1;
  for (size_t i = 0; i < kPathSize; ++i) {
    if (!separator[i]) continue;
    Require(static_cast<int32_t>(i) >= target.start && i < length);
    Require(target.path[i] == '\\' && boundary[i]);
    last = static_cast<int32_t>(i);
    char prefix[kPathSize];
    install::FormFolderPrefix(target, last, prefix);
    Require(strlen(prefix) <= i && memcmp(prefix, target.path, strlen(prefix)) == 0);
  }
  // The walk ends at the trailing backslash, the target folder itself; a
  // bare network prefix leaves it nothing to walk.
  Require(last == target.length - 1 || (last == -1 && target.length <= target.start));
  // Every real backslash from the start on is walked, and no part before one
  // ends as Windows would not name it ("." and ".." aside).
  size_t partStart = static_cast<size_t>(target.start);
  for (size_t i = static_cast<size_t>(target.start); i < length; ++i) {
    if (!boundary[i] || target.path[i] != '\\') continue;
    Require(separator[i]);
    const std::string part(target.path + partStart, i - partStart);
    // A last byte that is a character of its own.
    const bool single = !part.empty() && boundary[i - 1];
    Require(!single || part == "." || part == ".." || (part.back() != ' ' && part.back() != '.'));
    partStart = i + 1;
  }

  // Any length, even outside the path, gives a prefix of the path.
  for (int32_t length2 : {-1, 0, target.length, target.length + 5}) {
    char prefix[kPathSize];
    install::FormFolderPrefix(target, length2, prefix);
    Require(strlen(prefix) <= length && memcmp(prefix, target.path, strlen(prefix)) == 0);
  }
}

void CheckShortcut(const CodePage& page, const char* targetPath, const std::string& specialFolder,
                   const std::string& entry) {
  install::ShortcutPaths paths;
  const install::ShortcutResult result =
      install::FormShortcut(page.rule(), targetPath, specialFolder.c_str(), entry.c_str(), paths);
  if (result != install::SHORTCUT_OK) {
    Require(paths.linkPath[0] == '\0' && paths.linkTarget[0] == '\0');
    Require((result == install::SHORTCUT_NO_FOLDER) == specialFolder.empty());
    return;
  }
  const size_t linkLength = strlen(paths.linkPath);
  Require(linkLength <= kMaxPathLength && strlen(paths.linkTarget) <= kMaxPathLength);
  Require(StartsWith(paths.linkPath, specialFolder));
  Require(linkLength >= 4 && strcmp(paths.linkPath + linkLength - 4, ".lnk") == 0);
  Require(std::string(paths.linkTarget) == std::string(targetPath) + entry);
  // The link's name is the entry with at most its last extension cut.
  bool boundary[kPathSize];
  page.MarkBoundaries(specialFolder.c_str(), specialFolder.size(), boundary);
  const bool endsWithBackslash =
      !specialFolder.empty() && specialFolder.back() == '\\' && boundary[specialFolder.size() - 1];
  const size_t folderLength = specialFolder.size() + (endsWithBackslash ? 0 : 1);
  Require(folderLength + 4 <= linkLength);
  const std::string name(paths.linkPath + folderLength, linkLength - 4 - folderLength);
  Require(entry.compare(0, name.size(), name) == 0);
  if (name.size() < entry.size()) Require(entry[name.size()] == '.');

  // The cut is at the last full stop that stands as a character after the
  // last backslash or blank.
  size_t expected = entry.size();
  page.MarkBoundaries(entry.c_str(), entry.size(), boundary);
  for (size_t i = 0; i < entry.size() && i < kPathSize; ++i) {
    if (!boundary[i]) continue;
    if (entry[i] == '\\' || entry[i] == ' ') expected = entry.size();
    if (entry[i] == '.') expected = i;
  }
  Require(name.size() == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const CodePage& page = CodePage::Pick(data[0]);
  ++data;
  --size;
  const std::string folderText = Take(data, size);
  const std::string specialFolder = Take(data, size);
  const std::string entry = Take(data, size);
  // What is left is the current directory, for a relative folder text.
  const std::string currentDirectory(reinterpret_cast<const char*>(data), size < kMaxText ? size : kMaxText);

  install::TargetPath target;
  install::TargetResult result;
  CheckTargetPath(page, folderText, currentDirectory.substr(0, currentDirectory.find('\0')), target, result);

  // The link rules run on the target path when there is one, and on the raw
  // text as well, as a description may give anything.
  if (result == install::TARGET_OK) CheckShortcut(page, target.path, specialFolder, entry);
  if (folderText.size() <= kMaxPathLength) CheckShortcut(page, folderText.c_str(), specialFolder, entry);

  char path[kPathSize];
  if (install::JoinPath(folderText.c_str(), entry.c_str(), path))
    Require(std::string(path) == folderText + entry);
  else
    Require(path[0] == '\0' && folderText.size() + entry.size() > kMaxPathLength);

  // An entry let through names something inside the target folder: no
  // leading separator and no drive or stream colon outside a multi-byte
  // character.
  if (install::IsEntryInsideTarget(page.rule(), entry.c_str())) {
    Require(entry.empty() || (entry[0] != '\\' && entry[0] != '/'));
    bool boundary[kPathSize];
    if (entry.size() < kPathSize) {
      page.MarkBoundaries(entry.c_str(), entry.size(), boundary);
      for (size_t i = 0; i < entry.size(); ++i) Require(!(boundary[i] && entry[i] == ':'));
    }
  }
  return 0;
}
