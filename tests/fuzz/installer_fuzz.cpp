// Arbitrary folder texts, special folders and entries through the installer's
// path rules: whatever a user types or a description holds, every path stays
// inside its 260-byte buffer, is refused whole rather than cut, and the folder
// walk only ever stops at real backslashes of the target path.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "installer/rules.h"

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
    const std::string full = current_ + "\\" + (text + 1);
    if (full.size() > kMaxPathLength) return false;
    memcpy(absolute, full.c_str(), full.size() + 1);
    return true;
  }

 private:
  std::string current_;
};

// The character boundaries of a code page 932 text, walked independently of
// the rules: a lead byte takes the next byte with it unless that is the end.
void MarkBoundaries(const char* text, size_t length, bool (&boundary)[kPathSize]) {
  memset(boundary, 0, sizeof boundary);
  for (size_t i = 0; i < length;) {
    boundary[i] = true;
    i += install::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length ? 2 : 1;
  }
}

// The text without a lead byte that has lost its second half at the end: a
// cut character, which the target path drops.
std::string WithoutLoneLeadByte(const std::string& text) {
  size_t i = 0, last = std::string::npos;
  while (i < text.size()) {
    last = i;
    i += install::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  if (last != std::string::npos && last + 1 == text.size() && install::IsLeadByte(static_cast<unsigned char>(text[last])))
    return text.substr(0, last);
  return text;
}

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

void CheckTargetPath(const std::string& folderText, const std::string& currentDirectory,
                     install::TargetPath& target, install::TargetResult& result) {
  FuzzAbsolute absolute(currentDirectory);
  result = install::NormaliseTargetPath(folderText.c_str(), absolute, target);
  if (result != install::TARGET_OK) {
    const install::TargetPath zero = {};
    Require(memcmp(&target, &zero, sizeof target) == 0);
    Require(result != install::TARGET_EMPTY || WithoutLoneLeadByte(folderText).empty() || folderText[0] == '.');
    return;
  }
  const size_t length = strlen(target.path);
  Require(length == static_cast<size_t>(target.length) && length >= 1 && length <= kMaxPathLength);
  Require(install::EndsWithBackslash(target.path));
  const bool network = folderText.size() >= 2 && folderText[0] == '\\' && folderText[1] == '\\';
  Require(target.start == (network ? 2 : 0));
  // Used as typed, a backslash appended at most; only a text beginning with
  // a full stop (and not a network path) is replaced.
  if (folderText[0] != '.') {
    const std::string kept = WithoutLoneLeadByte(folderText);
    Require(StartsWith(target.path, kept));
    Require(length == kept.size() || (length == kept.size() + 1 && target.path[length - 1] == '\\'));
  } else {
    Require(StartsWith(target.path, currentDirectory));
  }

  bool separator[kPathSize];
  install::MarkFolderChain(target, separator);
  bool boundary[kPathSize];
  MarkBoundaries(target.path, length, boundary);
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
  // Every real backslash from the start on is walked.
  for (size_t i = static_cast<size_t>(target.start); i < length; ++i)
    if (boundary[i] && target.path[i] == '\\') Require(separator[i]);

  // Any length, even outside the path, gives a prefix of the path.
  for (int32_t length2 : {-1, 0, target.length, target.length + 5}) {
    char prefix[kPathSize];
    install::FormFolderPrefix(target, length2, prefix);
    Require(strlen(prefix) <= length && memcmp(prefix, target.path, strlen(prefix)) == 0);
  }
}

void CheckShortcut(const char* targetPath, const std::string& specialFolder, const std::string& entry) {
  install::ShortcutPaths paths;
  const install::ShortcutResult result = install::FormShortcut(targetPath, specialFolder.c_str(), entry.c_str(), paths);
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
  const size_t folderLength = specialFolder.size() + (install::EndsWithBackslash(specialFolder.c_str()) ? 0 : 1);
  Require(folderLength + 4 <= linkLength);
  const std::string name(paths.linkPath + folderLength, linkLength - 4 - folderLength);
  Require(entry.compare(0, name.size(), name) == 0);
  if (name.size() < entry.size()) Require(entry[name.size()] == '.');

  std::string cut = entry;
  install::RemoveLastExtension(&cut[0]);
  Require(strlen(cut.c_str()) == name.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folderText = Take(data, size);
  const std::string specialFolder = Take(data, size);
  const std::string entry = Take(data, size);
  // What is left is the current directory, for a folder text that begins
  // with a full stop.
  const std::string currentDirectory(reinterpret_cast<const char*>(data), size < kMaxText ? size : kMaxText);

  install::TargetPath target;
  install::TargetResult result;
  CheckTargetPath(folderText, currentDirectory.substr(0, currentDirectory.find('\0')), target, result);

  // The link rules run on the target path when there is one, and on the raw
  // text as well, as a description may give anything.
  if (result == install::TARGET_OK) CheckShortcut(target.path, specialFolder, entry);
  if (folderText.size() <= kMaxPathLength) CheckShortcut(folderText.c_str(), specialFolder, entry);

  char path[kPathSize];
  if (install::JoinPath(folderText.c_str(), entry.c_str(), path))
    Require(std::string(path) == folderText + entry);
  else
    Require(path[0] == '\0' && folderText.size() + entry.size() > kMaxPathLength);

  // An entry let through names something inside the target folder: no
  // leading separator and no drive or stream colon outside a double-byte
  // character.
  if (install::IsEntryInsideTarget(entry.c_str())) {
    Require(entry.empty() || (entry[0] != '\\' && entry[0] != '/'));
    bool boundary[kPathSize];
    if (entry.size() < kPathSize) {
      MarkBoundaries(entry.c_str(), entry.size(), boundary);
      for (size_t i = 0; i < entry.size(); ++i) Require(!(boundary[i] && entry[i] == ':'));
    }
  }
  return 0;
}
