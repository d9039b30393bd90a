/*
 * Tests the free-memory figures with and without a budget that limits SoftAllocate and gets bytes
 * back through SoftRelease.
 */
#include "platform/run_time/memory.h"

#include <gtest/gtest.h>

namespace zamp::platform {
namespace {

TEST(Memory, WithoutBudgetTheFiguresAreLarge) {
  EXPECT_EQ(FreeMemory(), kUnbudgetedFree);
  EXPECT_EQ(LargestFreeBlock(), kUnbudgetedFree);
  void* p = SoftAllocate(1000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(FreeMemory(), kUnbudgetedFree);
  SoftRelease(p, 1000);
}

TEST(Memory, BudgetRefusesWhatItCannotCoverAndGetsReleasesBack) {
  ScopedMemoryBudget budget(1000);
  void* a = SoftAllocate(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(FreeMemory(), 400u);
  // 600 of 1000 bytes are taken, so 401 is one too many, while exactly 400 still fits.
  EXPECT_EQ(SoftAllocate(401), nullptr);
  void* b = SoftAllocate(400);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FreeMemory(), 0u);
  SoftRelease(a, 600);
  EXPECT_EQ(LargestFreeBlock(), 600u);
  SoftRelease(b, 400);
  EXPECT_EQ(FreeMemory(), 1000u);
}

}  // namespace
}  // namespace zamp::platform
