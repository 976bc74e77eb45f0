// Texts between UTF-16 and the two code pages the tests compare in: 932,
// in which the programs hold their texts whatever the system's, and the
// system's own, in which the A functions take paths.
#pragma once
#include <windows.h>

#include <string>

inline std::string FromWide(const std::wstring& text, UINT codePage) {
  const int size = WideCharToMultiByte(codePage, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
  if (size <= 1) return std::string();
  std::string bytes(size, '\0');
  WideCharToMultiByte(codePage, 0, text.c_str(), -1, &bytes[0], size, NULL, NULL);
  bytes.resize(size - 1);
  return bytes;
}

inline std::wstring ToWide(const std::string& bytes, UINT codePage) {
  const int size = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, NULL, 0);
  if (size <= 1) return std::wstring();
  std::wstring text(size, L'\0');
  MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, &text[0], size);
  text.resize(size - 1);
  return text;
}

// In code page 932, so that a test compares it with the programs' texts.
inline std::string Narrow(const std::wstring& text) { return FromWide(text, 932); }
inline std::string SystemBytes(const std::wstring& text) { return FromWide(text, CP_ACP); }
inline std::wstring WideFromSystem(const std::string& bytes) { return ToWide(bytes, CP_ACP); }

// Read as Unicode and written in code page 932, whatever the system's code
// page.
inline std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return Narrow(text);
}
