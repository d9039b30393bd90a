// Command-line access to the codec for the comparison with the Python
// reference (reference_lzhuf.py):
//   lzhuf_pack encode IN OUT        packs the whole of IN into OUT
//   lzhuf_pack decode IN SIZE OUT   unpacks SIZE bytes of IN into OUT
// Exit code 0 on success, 1 on a codec or file failure, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "archive/byte_blocks.h"
#include "archive/lzhuf.h"

namespace {

using zamp::archive::testing::Bytes;

bool ReadAll(const char* path, Bytes& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteAll(const char* path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zamp::archive;
  const bool encode = argc == 4 && std::string_view(argv[1]) == "encode";
  const bool decode = argc == 5 && std::string_view(argv[1]) == "decode";
  if (!encode && !decode) {
    std::fputs("usage: lzhuf_pack encode IN OUT | decode IN SIZE OUT\n", stderr);
    return 2;
  }
  Bytes input;
  if (!ReadAll(argv[2], input)) {
    std::perror(argv[2]);
    return 1;
  }
  CodecMemory memory;
  if (!AllocateCodecMemory(memory, encode)) return 1;
  testing::BytesSource source(input);
  testing::BytesSink sink;
  Status status;
  if (encode) {
    status = EncodeStream(memory, source, sink).status;
  } else {
    const auto size = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    status = DecodeStream(memory, source, size, sink).status;
  }
  ReleaseCodecMemory(memory);
  if (status != kOk) {
    std::fprintf(stderr, "codec status %u\n", static_cast<unsigned>(status));
    return 1;
  }
  return WriteAll(argv[argc - 1], sink.data) ? 0 : 1;
}
