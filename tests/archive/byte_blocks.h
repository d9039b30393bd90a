/*
 * Serves codec input from one byte vector and gathers output in another, with a chosen failure
 * available at either end.
 */
#pragma once
// In-memory block sources and sinks for driving the codec in tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "archive/block_io.h"

namespace zamp::archive::testing {

using Bytes = std::vector<std::uint8_t>;

class BytesSource : public BlockSource {
 public:
  explicit BytesSource(const Bytes& data, Status fail_after_end = kOk) : data_(data), fail_(fail_after_end) {}
  Status Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override {
    got = std::min(size, data_.size() - pos_);
    // Remaining bytes go out before the failure: 5 bytes read with size 4 give 4, then 1, then
    // fail_, and that last call is not counted in reads.
    if (got == 0 && fail_ != kOk) return fail_;
    if (got > 0) std::memcpy(buffer, data_.data() + pos_, got);
    pos_ += got;
    ++reads;
    return kOk;
  }
  int reads = 0;

 private:
  // Held by reference, so the vector must outlive this source.
  const Bytes& data_;
  std::size_t pos_ = 0;
  Status fail_;
};

class BytesSink : public BlockSink {
 public:
  // A sink that accepts `limit` bytes and then reports a short write.
  explicit BytesSink(std::size_t limit = static_cast<std::size_t>(-1)) : limit_(limit) {}
  Status Write(const std::uint8_t* block, std::size_t size) override {
    blocks.push_back(size);
    // The subtraction relies on data never exceeding limit_: with limit 10 and 8 held, a block of
    // 5 keeps 2.
    const std::size_t take = std::min(size, limit_ - data.size());
    data.insert(data.end(), block, block + take);
    return take == size ? kOk : kShortWrite;
  }
  Bytes data;
  std::vector<std::size_t> blocks;

 private:
  std::size_t limit_;
};

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

}  // namespace zamp::archive::testing
