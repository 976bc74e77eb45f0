#include "winsvc/profile.h"

#include "winsvc/text.h"

namespace winsvc {

// Every text goes over as the A functions would have read it, from the
// system's code page, so that every byte of the file stays as it was.
int ProfileFile::ReadInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(GetPrivateProfileIntW(WideText(section, CP_ACP), WideText(key, CP_ACP), defaultValue, path_));
}

bool ProfileFile::WriteText(const char* section, const char* key, const char* text) const {
  const WideText wideSection(section, CP_ACP);
  const WideText wideKey(key, CP_ACP);
  const WideText value(text, CP_ACP);
  // No text removes the key, as it does for the A function.
  return WritePrivateProfileStringW(wideSection, wideKey, text != nullptr ? value.Get() : NULL, path_) != FALSE;
}

}  // namespace winsvc
