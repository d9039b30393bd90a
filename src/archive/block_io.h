#pragma once
// The codec's view of the outside: blocks of bytes in, blocks of bytes out.
// The codec knows nothing of files, member headers or archives; the member
// operations adapt the archive file, a source file or the memory sink to
// these two interfaces.
#include <cstddef>
#include <cstdint>

#include "archive/status.h"

namespace zamp::archive {

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Reads up to `size` bytes into `buffer`; `got` is set to the bytes read,
  // 0 at the end of the data. A non-zero result is the failure's status.
  virtual Status Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) = 0;
};

class BlockSink {
 public:
  virtual ~BlockSink() = default;
  // Takes `size` bytes. A non-zero result is the failure's status (101 when
  // the destination took only part of the block).
  virtual Status Write(const std::uint8_t* block, std::size_t size) = 0;
};

}  // namespace zamp::archive
