#include "framework/cstring.h"

#include <stdlib.h>
#include <string.h>

namespace {
char g_empty[1] = {0};
}

CString::CString() : m_data(g_empty), m_length(0) {}

CString::CString(const char* text) : CString() { *this = text; }

CString::CString(const CString& other) : CString() { Assign(other.m_data, other.m_length); }

CString::~CString() {
  if (m_data != g_empty) free(m_data);
}

CString& CString::operator=(const char* text) {
  Assign(text, text ? strlen(text) : 0);
  return *this;
}

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.m_data, other.m_length);
  return *this;
}

void CString::Assign(const char* text, size_t length) {
  // Built aside first, so that assigning a string its own tail is safe.
  char* data = g_empty;
  if (length > 0) {
    data = static_cast<char*>(malloc(length + 1));
    // Out of memory leaves the string empty rather than half built; callers
    // that must have a text check IsEmpty.
    if (data == nullptr) {
      data = g_empty;
      length = 0;
    } else {
      memcpy(data, text, length);
      data[length] = '\0';
    }
  }
  if (m_data != g_empty) free(m_data);
  m_data = data;
  m_length = length;
}
