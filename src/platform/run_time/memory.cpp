/*
 * Soft allocations go to the host heap through an optional byte budget, and one shared counter
 * decides when a request is refused.
 */
#include "platform/run_time/memory.h"

#include <cstdlib>

namespace zamp::platform {
namespace {

std::optional<std::uint32_t> g_budget;
std::uint64_t g_used = 0;  // bytes handed out since the budget was set

}  // namespace

std::uint32_t FreeMemory() {
  if (!g_budget) return kUnbudgetedFree;
  return g_used >= *g_budget ? 0 : static_cast<std::uint32_t>(*g_budget - g_used);
}

std::uint32_t LargestFreeBlock() { return FreeMemory(); }

void* SoftAllocate(std::size_t bytes) {
  if (g_budget && bytes > FreeMemory()) return nullptr;
  // A request for 0 bytes still gets a real block, so nullptr means failure alone.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block && g_budget) g_used += bytes;
  return block;
}

void SoftRelease(void* block, std::size_t bytes) {
  if (!block) return;
  std::free(block);
  // Stops at 0, since a block handed out before the budget was set was never counted.
  if (g_budget) g_used = bytes > g_used ? 0 : g_used - bytes;
}

void SetMemoryBudget(std::optional<std::uint32_t> bytes) {
  g_budget = bytes;
  g_used = 0;
}

}  // namespace zamp::platform
