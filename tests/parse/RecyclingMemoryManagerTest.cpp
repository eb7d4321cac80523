// The parser's memory manager: blocks of every size are usable whole, small
// ones come back for reuse, and what it keeps stays bounded.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/parse/RecyclingMemoryManager.h"

TEST(RecyclingMemoryManager, BlocksAreUsableAndRecycledWithinBounds) {
  RecyclingMemoryManager memory;
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 4095, 4096, 4097, 100000};
  std::vector<void*> blocks;
  for (std::size_t size : sizes) {
    void* p = memory.allocate(size);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % 16);
    std::memset(p, 0xAB, size);
    blocks.push_back(p);
  }
  for (void* p : blocks) memory.deallocate(p);
  memory.deallocate(nullptr);
  std::size_t kept = memory.KeptBytes();
  // Small blocks are handed out again (none kept under AddressSanitizer).
  void* again = memory.allocate(17);
  if (kept > 0) {
    EXPECT_LT(memory.KeptBytes(), kept);
  }
  memory.deallocate(again);
  EXPECT_EQ(kept, memory.KeptBytes());
  // What it keeps is bounded however much passes through it.
  std::vector<void*> many;
  for (int i = 0; i < 10000; ++i) many.push_back(memory.allocate(4000));
  for (void* p : many) memory.deallocate(p);
  EXPECT_LE(memory.KeptBytes(), 1u << 20);
}
