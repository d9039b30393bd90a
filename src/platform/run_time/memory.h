#pragma once
// Memory the program asks for softly: an allocation that may fail returns
// nullptr instead of stopping the program.
//
// Without a budget the queries answer a large figure and allocation goes to
// the host's heap. Tests set a budget to reach the program's out-of-memory
// paths: every soft allocation then counts against it until released.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zamp::platform {

// What the queries answer when no budget is set.
inline constexpr std::uint32_t kUnbudgetedFree = 64u * 1024u * 1024u;  // bytes

// Total free memory, in bytes.
std::uint32_t FreeMemory();
// The largest block that one allocation can have, in bytes.
std::uint32_t LargestFreeBlock();

// A block of `bytes`, or nullptr when it cannot be had. Release it with the
// same size, as the blocks carry no size of their own.
void* SoftAllocate(std::size_t bytes);
void SoftRelease(void* block, std::size_t bytes);

// nullopt removes the budget. Setting a budget resets the bytes counted as used.
void SetMemoryBudget(std::optional<std::uint32_t> bytes);

// Sets a budget for the lifetime of the object, then removes it.
class ScopedMemoryBudget {
 public:
  explicit ScopedMemoryBudget(std::uint32_t bytes) { SetMemoryBudget(bytes); }
  ~ScopedMemoryBudget() { SetMemoryBudget(std::nullopt); }
  ScopedMemoryBudget(const ScopedMemoryBudget&) = delete;
  ScopedMemoryBudget& operator=(const ScopedMemoryBudget&) = delete;
};

}  // namespace zamp::platform
