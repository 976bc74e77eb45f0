/*
 * Keeps the settings in a list searched without regard to case, and logs reads and accepted writes
 * for the tests to compare.
 */
#include "tests/support/memory_profile.h"

#include <ctype.h>

namespace {

// Goes through unsigned char because tolower is undefined for negative values, which bytes above
// 0x7F can be.
bool SameKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

int32_t ReadProfileInt(const char* value, int32_t defaultValue) {
  if (value == nullptr || *value == '\0') return defaultValue;
  const char* p = value;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint32_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) magnitude = magnitude * 10u + static_cast<uint32_t>(*p - '0');
  // Negating while unsigned wraps instead of overflowing: "-2147483648" gives 0x80000000. The next
  // line inverts that to 0x7FFFFFFF, negates it and subtracts 1, which reaches INT32_MIN without
  // leaving the signed range.
  const uint32_t bits = negative ? 0u - magnitude : magnitude;
  return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}

void MemoryProfile::Set(const std::string& key, const std::string& value) {
  for (Entry& entry : entries)
    if (SameKey(entry.key, key)) {
      entry.value = value;
      return;
    }
  entries.push_back({key, value});
}

// The pointer leads into entries, so it holds only until an entry is added or changed.
const std::string* MemoryProfile::Find(const std::string& key) const {
  for (const Entry& entry : entries)
    if (SameKey(entry.key, key)) return &entry.value;
  return nullptr;
}

int32_t MemoryProfile::ReadInt(const char* key, int32_t defaultValue) {
  reads.push_back(key);
  const std::string* value = Find(key);
  return ReadProfileInt(value ? value->c_str() : nullptr, defaultValue);
}

bool MemoryProfile::WriteText(const char* key, const char* text) {
  // A refused write is not logged and leaves the stored value alone.
  if (failWrites) return false;
  writes.push_back({key, text});
  Set(key, text);
  return true;
}
