// Arbitrary folder texts, special folders and entries through the installer's
// path rules: whatever a user types, a command line gives or a description
// holds, every path stays inside its 260-unit buffer, is refused whole
// rather than cut, and the folder walk only ever stops at the backslashes of
// the target path. The input is read as UTF-16 units, so that lone and
// paired surrogates, and units whose bytes look like separators, all come.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "installer/core/rules.h"

namespace {

using install::kMaxPathLength;
using install::kPathSize;
using Text = std::u16string;

// Texts are at most this long: well past the 259 units a path may hold, so
// that both sides of every limit are reached.
const size_t kMaxText = 400;

void Require(bool condition) {
  if (!condition) abort();
}

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// The current directory of the run, put in front of a relative text; too
// long a result is refused, as the real call does.
class FuzzAbsolute : public install::AbsolutePathMaker {
 public:
  explicit FuzzAbsolute(const Text& currentDirectory) : current_(currentDirectory) {}
  bool MakeAbsolute(const char16_t* text, char16_t (&absolute)[kPathSize]) override {
    const Text full = current_ + u"\\" + text;
    if (full.size() > kMaxPathLength) return false;
    memcpy(absolute, full.c_str(), (full.size() + 1) * sizeof absolute[0]);
    return true;
  }

 private:
  Text current_;
};

// Units from the input's byte pairs, up to the next zero unit.
Text Take(const uint8_t*& data, size_t& size) {
  Text text;
  while (size >= 2) {
    const char16_t unit = static_cast<char16_t>(data[0] | data[1] << 8);
    data += 2;
    size -= 2;
    if (unit == 0) break;
    if (text.size() < kMaxText) text += unit;
  }
  return text;
}

void CheckTargetPath(const Text& folderText, const Text& currentDirectory, install::TargetPath& target,
                     install::TargetResult& result) {
  FuzzAbsolute absolute(currentDirectory);
  result = install::NormaliseTargetPath(folderText.c_str(), absolute, target);
  if (result != install::TARGET_OK) {
    const install::TargetPath zero = {};
    Require(memcmp(&target, &zero, sizeof target) == 0);
    Require(result != install::TARGET_EMPTY || folderText.empty() || !install::IsAbsoluteFolder(folderText.c_str()));
    return;
  }
  const Text path = target.path;
  const size_t length = path.size();
  Require(length == static_cast<size_t>(target.length) && length >= 1 && length <= kMaxPathLength);
  Require(install::EndsWithBackslash(target.path) && path.back() == u'\\');
  // A relative text takes the kind of its absolute form.
  const Text absoluteText = install::IsAbsoluteFolder(folderText.c_str()) ? folderText : path;
  const bool network = absoluteText.size() >= 2 && absoluteText[0] == u'\\' && absoluteText[1] == u'\\';
  Require(target.start == (network ? 2 : 0));
  // From a drive's root or a server, kept there, trimmed and a backslash
  // appended at most; any other text is replaced by its absolute form.
  if (install::IsAbsoluteFolder(folderText.c_str())) {
    Require(path.compare(0, network ? 2 : 3, folderText, 0, network ? 2 : 3) == 0);
    Require(length <= folderText.size() + 1);
  }
  // Only blanks and full stops are ever dropped: every other unit of the
  // text is there, in order, so no surrogate pair is parted.
  const Text& source = install::IsAbsoluteFolder(folderText.c_str()) ? folderText : path;
  Text kept, keptSource;
  for (char16_t unit : path)
    if (unit != u' ' && unit != u'.' && unit != u'\\') kept += unit;
  for (char16_t unit : source)
    if (unit != u' ' && unit != u'.' && unit != u'\\') keptSource += unit;
  Require(kept == keptSource);

  bool separator[kPathSize];
  install::MarkFolderChain(target, separator);
  int32_t last = -1;
  for (size_t i = 0; i < kPathSize; ++i) {
    if (!separator[i]) continue;
    Require(static_cast<int32_t>(i) >= target.start && i < length && path[i] == u'\\');
    last = static_cast<int32_t>(i);
    char16_t prefix[kPathSize];
    install::FormFolderPrefix(target, last, prefix);
    Require(Text(prefix) == path.substr(0, i));
  }
  // The walk ends at the trailing backslash, the target folder itself; a
  // bare network prefix leaves it nothing to walk.
  Require(last == target.length - 1 || (last == -1 && target.length <= target.start));
  // Every backslash from the start on is walked, and no part before one ends
  // as Windows would not name it ("." and ".." aside).
  size_t partStart = static_cast<size_t>(target.start);
  for (size_t i = static_cast<size_t>(target.start); i < length; ++i) {
    if (path[i] != u'\\') continue;
    Require(separator[i]);
    const Text part = path.substr(partStart, i - partStart);
    Require(part.empty() || part == u"." || part == u".." || (part.back() != u' ' && part.back() != u'.'));
    partStart = i + 1;
  }

  // Any length, even outside the path, gives a prefix of the path.
  for (int32_t length2 : {-1, 0, target.length, target.length + 5}) {
    char16_t prefix[kPathSize];
    install::FormFolderPrefix(target, length2, prefix);
    const Text got = prefix;
    Require(got.size() <= length && path.compare(0, got.size(), got) == 0);
  }
}

void CheckShortcut(const Text& targetPath, const Text& specialFolder, const Text& entry) {
  install::ShortcutPaths paths;
  const install::ShortcutResult result =
      install::FormShortcut(targetPath.c_str(), specialFolder.c_str(), entry.c_str(), paths);
  if (result != install::SHORTCUT_OK) {
    Require(paths.linkPath[0] == u'\0' && paths.linkTarget[0] == u'\0');
    Require((result == install::SHORTCUT_NO_FOLDER) == specialFolder.empty());
    return;
  }
  const Text link = paths.linkPath;
  Require(link.size() <= kMaxPathLength && Text(paths.linkTarget).size() <= kMaxPathLength);
  Require(link.compare(0, specialFolder.size(), specialFolder) == 0);
  Require(link.size() >= 4 && link.compare(link.size() - 4, 4, u".lnk") == 0);
  Require(Text(paths.linkTarget) == targetPath + entry);
  // The link's name is the entry with at most its last extension cut: at
  // the last full stop after the last backslash or blank.
  const size_t folderLength = specialFolder.size() + (specialFolder.back() == u'\\' ? 0 : 1);
  Require(folderLength + 4 <= link.size());
  const Text name = link.substr(folderLength, link.size() - 4 - folderLength);
  size_t expected = entry.size();
  for (size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == u'\\' || entry[i] == u' ') expected = entry.size();
    if (entry[i] == u'.') expected = i;
  }
  Require(name == entry.substr(0, expected));
}

void CheckEntry(const Text& entry) {
  // An entry let through names something inside the target folder: no
  // leading separator and no drive or stream colon.
  if (install::IsEntryInsideTarget(entry.c_str())) {
    Require(entry.empty() || !IsSeparator(entry[0]));
    Require(entry.find(u':') == Text::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Text folderText = Take(data, size);
  const Text specialFolder = Take(data, size);
  const Text entry = Take(data, size);
  // What is left is the current directory, for a relative folder text.
  const Text currentDirectory = Take(data, size);

  install::TargetPath target;
  install::TargetResult result;
  CheckTargetPath(folderText, currentDirectory, target, result);

  // The link rules run on the target path when there is one, and on the raw
  // text as well, as a description may give anything.
  if (result == install::TARGET_OK) CheckShortcut(target.path, specialFolder, entry);
  if (folderText.size() <= kMaxPathLength) CheckShortcut(folderText, specialFolder, entry);

  char16_t path[kPathSize];
  if (install::JoinPath(folderText.c_str(), entry.c_str(), path))
    Require(Text(path) == folderText + entry);
  else
    Require(path[0] == u'\0' && folderText.size() + entry.size() > kMaxPathLength);

  CheckEntry(entry);
  return 0;
}
