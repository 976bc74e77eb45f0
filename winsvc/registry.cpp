#include "winsvc/registry.h"

namespace winsvc {

RegistryKey::RegistryKey(HKEY root, const wchar_t* path) : key_(NULL) {
  if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key_) != ERROR_SUCCESS) key_ = NULL;
}

RegistryKey::~RegistryKey() {
  if (key_ != NULL) RegCloseKey(key_);
}

bool RegistryKey::ReadDword(const char* name, DWORD* value) const {
  if (key_ == NULL) return false;
  DWORD type = 0, size = sizeof *value;
  // Value names are ASCII, so the A call names them as the W one would.
  return RegQueryValueExA(key_, name, NULL, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof *value;
}

}  // namespace winsvc
