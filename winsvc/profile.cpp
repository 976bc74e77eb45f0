#include "winsvc/profile.h"

#include "common/scoped_buffer.h"
#include "winsvc/text.h"

namespace winsvc {

// Every text goes over as the A functions would have read it, from the
// system's code page, so that every byte of the file stays as it was.
int ProfileFile::ReadInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(GetPrivateProfileIntW(WideText(section, CP_ACP), WideText(key, CP_ACP), defaultValue, path_));
}

void ProfileFile::ReadText(const char* section, const char* key, char* buffer, DWORD size) const {
  ZeroMemory(buffer, size);
  if (size == 0) return;
  // Every character takes a byte at least, so no more than size - 1 of them
  // can be kept.
  ScopedBuffer<wchar_t, 128> value(size);
  GetPrivateProfileStringW(WideText(section, CP_ACP), WideText(key, CP_ACP), L"", value.Get(), size, path_);
  ToSystemBytes(value.Get(), buffer, static_cast<int>(size));
}

bool ProfileFile::WriteText(const char* section, const char* key, const char* text) const {
  const WideText wideSection(section, CP_ACP);
  const WideText wideKey(key, CP_ACP);
  const WideText value(text, CP_ACP);
  // No text removes the key, as it does for the A function.
  return WritePrivateProfileStringW(wideSection, wideKey, text != nullptr ? value.Get() : NULL, path_) != FALSE;
}

bool ProfileFile::Exists() const {
  const DWORD attributes = GetFileAttributesW(path_);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace winsvc
