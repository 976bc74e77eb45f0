/*
 * Moves the calling thread to a desktop called name_. Under Wine the size is stored under that
 * same name first, so that it is there when the desktop is created.
 */
#include "tests/win32/own_desktop.h"

#include <windows.h>

void OwnDesktop::SetUp() {
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, NULL, 0, KEY_SET_VALUE, NULL, &key,
                        NULL) == ERROR_SUCCESS) {
      const char kSize[] = "1024x768";
      RegSetValueExA(key, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(kSize), sizeof kSize);
      RegCloseKey(key);
    }
  }
  HDESK desktop = CreateDesktopA(name_, NULL, NULL, 0, GENERIC_ALL, NULL);
  if (desktop) SetThreadDesktop(desktop);
}
