// A settings section held in memory that reads values by the same rule as
// Windows' profile functions, and remembers what was read and written.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "scheduler/core/settings.h"

// The profile reading rule on one value: blanks skipped, an optional sign,
// decimal digits up to the first other character, wrapping at 32 bits; no
// digits read as 0. A missing (null) or empty value gives the default.
int32_t ReadProfileInt(const char* value, int32_t defaultValue);

class MemoryProfile : public SettingsStore {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };

  void Set(const std::string& key, const std::string& value);
  const std::string* Find(const std::string& key) const;  // keys ignore case

  int32_t ReadInt(const char* key, int32_t defaultValue) override;
  bool WriteText(const char* key, const char* text) override;

  std::vector<Entry> entries;
  std::vector<std::string> reads;  // keys, in the order they were read
  std::vector<Entry> writes;       // in the order they were written
  bool failWrites = false;
};
