// Arbitrary value texts through the profile reading rule and the slot load:
// any file content reads to some value, never past its text.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "scheduler/settings.h"
#include "tests/support/memory_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  MemoryProfile profile;
  // Split the input into values for the twelve slot keys, one per line.
  size_t start = 0;
  for (const SlotKeys& keys : kSlotKeys)
    for (const char* key : {keys.enabled, keys.hour, keys.minute, keys.action}) {
      const size_t end = input.find('\n', start);
      profile.Set(key, input.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  ScheduleSlot slots[kSlotCount];
  ReadSlots(profile, slots);
  if (profile.reads.size() != 12) abort();

  const std::string value = input.substr(0, input.find('\0'));
  const int32_t read = ReadProfileInt(value.c_str(), 7);
  if (value.empty() && read != 7) abort();
  return 0;
}
