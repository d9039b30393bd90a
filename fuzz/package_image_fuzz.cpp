// libFuzzer target for the program file with its appended package. The
// input is the executable; the payload is copied out through a buffer whose
// size the input's length picks (the full 65521 bytes, a few bytes, one
// page, or no memory at all). What must hold:
// - the program file size is the input's size and the package offset lies
//   between 0 and it; ImageSize says true exactly when they differ;
// - an MZ header of 28 bytes gives the offset its page fields state (the
//   file size when they state more than the file has), an ELF image ends
//   no earlier than its own header, anything else starts the package at 0;
// - a copy that succeeds leaves exactly the bytes from the offset to the end
//   in the new file; a copy without memory fails with code 8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/run_time/memory.h"
#include "update/package_image.h"

namespace {

namespace zu = zamp::update;

[[noreturn]] void Fail(std::string_view what) { zamp::fuzzing::Fail("package_image_fuzz", what); }

// The offset an MZ header states, by its two page fields.
std::int64_t MzOffset(const std::uint8_t* d) {
  const std::int64_t last = d[2] + 256 * d[3];
  const std::int64_t pages = d[4] + 256 * d[5];
  return last == 0 ? pages * 512 : (pages - 1) * 512 + last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return -1;
  const std::string& folder = zamp::fuzzing::DriveFolder("package");
  if (!zamp::fuzzing::WriteHostFile(folder + "/ZAMP9502.EXE", data, size)) return 0;
  std::remove((folder + "/ZAMP9502.DDD").c_str());

  std::int32_t file_size = -1, offset = -1;
  const bool appended = zu::ImageSize("C:\\ZAMP9502.EXE", file_size, offset);
  const auto n = static_cast<std::int64_t>(size);
  if (file_size != n) Fail("the program file size is not the file's size");
  if (offset < 0 || offset > file_size) Fail("the package offset lies outside the file");
  if (appended != (offset != file_size)) Fail("ImageSize's answer does not match its sizes");

  const zu::ImageMeasure m = zu::MeasureImage("C:\\ZAMP9502.EXE");
  if (m.status != 0 || m.file_size != file_size || m.image_size != offset) Fail("MeasureImage disagrees with ImageSize");
  const bool mz = size >= zu::kMzHeaderSize && data[0] == 'M' && data[1] == 'Z';
  const bool elf = !mz && size >= 16 && data[0] == 0x7F && data[1] == 'E' && data[2] == 'L' && data[3] == 'F' &&
                   (data[4] == 1 || data[4] == 2);
  if (mz) {
    const std::int64_t stated = MzOffset(data);
    if (offset != (stated < 0 || stated > n ? n : stated)) Fail("the MZ offset is not the one its header states");
  } else if (elf) {
    const std::int64_t header = data[4] == 2 ? 64 : 52;
    if (offset < (header < n ? header : n)) Fail("an ELF image ends inside its own header");
  } else if (offset != 0) {
    Fail("a file that is no executable has a package offset");
  }

  // Buffer sizes: full, 1, 7, 512 bytes, or none.
  static constexpr std::uint32_t kBudgets[] = {0, 1, 7, 512, 0};
  const std::size_t pick = size % 5;
  std::uint16_t failure = 0xFFFF;
  bool copied = false;
  if (pick == 0) {
    copied = zu::CopyPayload("C:\\ZAMP9502.EXE", "C:\\ZAMP9502.DDD", offset, &failure);
  } else {
    zamp::platform::ScopedMemoryBudget budget(kBudgets[pick]);
    copied = zu::CopyPayload("C:\\ZAMP9502.EXE", "C:\\ZAMP9502.DDD", offset, &failure);
  }
  if (copied != (failure == 0)) Fail("the copy's result and its failure code disagree");
  if (pick == 4) {
    if (copied || failure != 8) Fail("a copy without memory did not fail with code 8");
    return 0;
  }
  if (!copied) Fail("the copy failed");
  std::string tail;
  if (!zamp::fuzzing::ReadHostFile(folder + "/ZAMP9502.DDD", tail)) Fail("the copy left no file");
  if (tail != std::string_view(reinterpret_cast<const char*>(data), size).substr(static_cast<std::size_t>(offset))) {
    Fail("the copy is not exactly the tail from the offset");
  }
  return 0;
}
