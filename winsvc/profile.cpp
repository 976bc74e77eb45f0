#include "winsvc/profile.h"

namespace winsvc {

int ProfileFile::ReadInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path_));
}

void ProfileFile::ReadText(const char* section, const char* key, char* buffer, DWORD size) const {
  ZeroMemory(buffer, size);
  GetPrivateProfileStringA(section, key, "", buffer, size, path_);
}

bool ProfileFile::WriteText(const char* section, const char* key, const char* text) const {
  return WritePrivateProfileStringA(section, key, text, path_) != FALSE;
}

bool ProfileFile::Exists() const {
  const DWORD attributes = GetFileAttributesA(path_);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace winsvc
