#include "common/scoped_buffer.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

// The checked build's address sanitizer sees a write past the room, and a
// heap block freed twice or never.
TEST(ScopedBuffer, HoldsTheRoomAskedForLocalUpToItsOwnSize) {
  const struct {
    size_t count;
    bool local;
  } cases[] = {{0, true}, {1, true}, {128, true}, {129, false}, {5000, false}};
  for (const auto& c : cases) {
    ScopedBuffer<wchar_t, 128> buffer(c.count);
    EXPECT_EQ(buffer.IsLocal(), c.local) << c.count;
    EXPECT_GE(buffer.capacity(), c.count);
    for (size_t i = 0; i < c.count; ++i) buffer.Get()[i] = L'x';
  }
}

TEST(ScopedBuffer, GrowingDropsTheOldRoomAndShrinkingKeepsIt) {
  ScopedBuffer<char, 4> buffer;
  strcpy(buffer.Get(), "abc");
  buffer.Reserve(4);
  EXPECT_STREQ(buffer.Get(), "abc");  // it had the room already
  buffer.Reserve(300);
  EXPECT_FALSE(buffer.IsLocal());
  memset(buffer.Get(), 'y', 300);
  char* const heap = buffer.Get();
  buffer.Reserve(10);
  EXPECT_EQ(buffer.Get(), heap);
  buffer.Reserve(301);
  memset(buffer.Get(), 'z', 301);
}

}  // namespace
