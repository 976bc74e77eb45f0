// The framework's string: an owned, zero-terminated byte string (the
// programs' texts in code page 932, paths in the system's). Only what the
// programs need: build, assign, read back.
#pragma once
#include <stddef.h>

class CString {
 public:
  CString();
  CString(const char* text);  // NOLINT: converts like a text
  CString(const CString& other);
  ~CString();
  CString& operator=(const char* text);
  CString& operator=(const CString& other);

  operator const char*() const { return m_data; }
  int GetLength() const { return static_cast<int>(m_length); }
  bool IsEmpty() const { return m_length == 0; }

 private:
  void Assign(const char* text, size_t length);

  char* m_data;  // never null; the shared empty text when nothing is held
  size_t m_length;
};
