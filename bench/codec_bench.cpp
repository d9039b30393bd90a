// LZHUF encode and decode speed on 1 MB of source-like text and 1 MB of
// random bytes, both generated deterministically.
//
//   codec_bench [benchmark flags]      runs the benchmarks
//   codec_bench --write-sample DIR NAME BYTES
//                                      writes DIR/NAME.TXT (source-like text
//                                      of BYTES bytes) and DIR/NAME.LZH (it
//                                      packed as an "-lh1-" member)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "archive/byte_blocks.h"
#include "archive/lzhuf.h"
#include "archive/sample_data.h"

namespace {

using zamp::archive::CodecMemory;
using zamp::archive::testing::Bytes;
using zamp::archive::testing::BytesSink;
using zamp::archive::testing::BytesSource;

constexpr std::size_t kInputSize = 1 << 20;  // bytes

// Both inputs are built on the first call, whichever one is asked for, and then kept for the whole
// run, so encode and decode work on the same bytes. Any nonzero selector yields the random data.
const Bytes& Input(int which) {
  static const Bytes text = zamp::archive::testing::SourceLikeText(kInputSize);
  static const Bytes random = zamp::archive::testing::RandomBytes(kInputSize);
  return which == 0 ? text : random;
}

// Carries the CRC that EncodeStream returned along with the packed bytes: BM_Decode compares it
// with the decoder's result, and WriteLzh stores it in the header.
struct Packed {
  Bytes data;
  std::uint16_t crc = 0;
};

Packed Pack(const Bytes& input) {
  CodecMemory memory;
  zamp::archive::AllocateCodecMemory(memory, true);
  BytesSource source(input);
  BytesSink sink;
  const auto r = zamp::archive::EncodeStream(memory, source, sink);
  zamp::archive::ReleaseCodecMemory(memory);
  return {sink.data, r.crc};
}

// A sink that only counts, so the decoder's own speed is measured.
class NullSink : public zamp::archive::BlockSink {
 public:
  zamp::archive::Status Write(const std::uint8_t*, std::size_t size) override {
    total += size;
    return 0;
  }
  std::size_t total = 0;
};

void BM_Encode(benchmark::State& state) {
  const Bytes& input = Input(static_cast<int>(state.range(0)));
  CodecMemory memory;
  zamp::archive::AllocateCodecMemory(memory, true);
  // The codec memory is allocated once, outside the timed loop, and reused by each iteration. The
  // source and sink are made anew inside it, so every pass starts at the first input byte with a
  // zero total.
  std::size_t packed = 0;
  for (auto _ : state) {
    BytesSource source(input);
    NullSink sink;
    benchmark::DoNotOptimize(zamp::archive::EncodeStream(memory, source, sink));
    packed = sink.total;
  }
  zamp::archive::ReleaseCodecMemory(memory);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  // Packed size over input size, taken from the last iteration: 0.25 means the output is a quarter
  // of the input.
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(input.size());
}

void BM_Decode(benchmark::State& state) {
  const Bytes& input = Input(static_cast<int>(state.range(0)));
  // Packing happens before the loop, so it does not count towards the decode time.
  const Packed packed = Pack(input);
  CodecMemory memory;
  zamp::archive::AllocateCodecMemory(memory, false);
  for (auto _ : state) {
    BytesSource source(packed.data);
    NullSink sink;
    const auto r = zamp::archive::DecodeStream(memory, source, static_cast<std::uint32_t>(input.size()), sink);
    if (r.crc != packed.crc) state.SkipWithError("CRC mismatch");
  }
  zamp::archive::ReleaseCodecMemory(memory);
  // Counts unpacked bytes, as BM_Encode does, so the two speeds can be compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The Arg value reaches Input through state.range(0): 0 picks the text, 1 the random bytes.
BENCHMARK(BM_Encode)->Name("Encode/text")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Name("Encode/random")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Name("Decode/text")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Name("Decode/random")->Arg(1)->Unit(benchmark::kMillisecond);

// One level-0 LZH archive with the member `name` packed as "-lh1-".
bool WriteLzh(const std::string& path, const std::string& name, const Bytes& input) {
  const Packed packed = Pack(input);
  // The two leading zeros hold places for the header size and checksum, which can be filled in
  // only once the other fields are present.
  Bytes h = {0, 0, '-', 'l', 'h', '1', '-'};
  auto put32 = [&h](std::uint32_t v) {
    // Lowest byte first: 0x5A210000 is stored as 00 00 21 5A.
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<std::uint32_t>(packed.data.size()));
  put32(static_cast<std::uint32_t>(input.size()));
  put32(0x5A210000);  // 1 Jan 2025, 00:00
  h.push_back(0x20);  // attribute
  h.push_back(0);     // level 0
  h.push_back(static_cast<std::uint8_t>(name.size()));
  h.insert(h.end(), name.begin(), name.end());
  h.push_back(static_cast<std::uint8_t>(packed.crc));
  h.push_back(static_cast<std::uint8_t>(packed.crc >> 8));
  // The size leaves out the first two bytes. It comes to 22 plus the name length, 27 for "A.TXT",
  // so it fits its byte for names of up to 233 characters.
  h[0] = static_cast<std::uint8_t>(h.size() - 2);
  unsigned sum = 0;
  // The sum starts after the size and checksum bytes, and only its low eight bits are kept.
  for (std::size_t i = 2; i < h.size(); ++i) sum += h[i];
  h[1] = static_cast<std::uint8_t>(sum);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size() &&
            std::fwrite(packed.data.data(), 1, packed.data.size(), f) == packed.data.size() && std::fputc(0, f) == 0;
  // fclose comes first in the expression so that the file is closed even after a failed write; its
  // own failure counts too, since buffered data may be written only then.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--write-sample") == 0) {
    const std::string base = std::string(argv[2]) + "/" + argv[3];
    const Bytes text = zamp::archive::testing::SourceLikeText(std::stoul(argv[4]));
    FILE* f = std::fopen((base + ".TXT").c_str(), "wb");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The null test must precede fclose, and fclose must precede the test of ok, so that an opened
    // file is closed on every path.
    if (!f || std::fclose(f) != 0 || !ok) return 1;
    return WriteLzh(base + ".LZH", std::string(argv[3]) + ".TXT", text) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
