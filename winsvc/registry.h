// Registry values, read only. A key is opened in the 64-bit view, so that a
// 32-bit program on 64-bit Windows reads what a 64-bit tool wrote there
// (https://learn.microsoft.com/windows/win32/winprog64/accessing-an-alternate-registry-view);
// on 32-bit Windows the flag is ignored.
#pragma once
#include <windows.h>

namespace winsvc {

class RegistryKey {
 public:
  // Opened for reading below root; a missing key reads as one without values.
  RegistryKey(HKEY root, const wchar_t* path);
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool IsOpen() const { return key_ != NULL; }
  // False when the value is missing or not a DWORD.
  bool ReadDword(const char* name, DWORD* value) const;

 private:
  HKEY key_;
};

}  // namespace winsvc
