// Archives this code writes, converted to standard LZH level-0 archives, are
// tested and extracted by Debian's lhasa: an independent decoder of the same
// "-lh1-" stream format checks the encoder, the CRC-16 and the stored form.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/archive_fixture.h"
#include "archive/member_header.h"
#include "archive/sample_data.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
using testing::Member;

namespace L = header_layout;
constexpr std::size_t kDescriptiveBytes = 165;  // Key .. ExtraText, offsets 21 to 185

// A ZMP archive as an LZH level-0 archive: each header loses the descriptive
// bytes before its name length, its size byte and checksum follow, and the
// method becomes "-lh1-" / "-lh0-". The trailer is dropped after the end mark.
std::string ToLzh(const std::string& zmp) {
  std::string out;
  std::size_t pos = 0;
  while (pos < zmp.size() && zmp[pos] != 0) {
    const std::size_t n = static_cast<unsigned char>(zmp[pos + L::kNameLength]);
    std::string h = zmp.substr(pos, L::kKey) + zmp.substr(pos + L::kNameLength, 1 + n + 2);
    h[0] = static_cast<char>(h.size() - 2);
    h[3] = 'l';
    h[4] = 'h';
    unsigned sum = 0;
    for (std::size_t i = 2; i < h.size(); ++i) sum += static_cast<unsigned char>(h[i]);
    h[1] = static_cast<char>(sum);
    const std::uint32_t packed = static_cast<unsigned char>(zmp[pos + 7]) |
                                 (static_cast<unsigned char>(zmp[pos + 8]) << 8) |
                                 (static_cast<unsigned char>(zmp[pos + 9]) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(zmp[pos + 10])) << 24);
    const std::size_t data = pos + L::kBaseSize + n;
    out += h + zmp.substr(data, packed);
    pos = data + packed;
  }
  out += '\0';
  static_assert(L::kNameLength - L::kKey == kDescriptiveBytes);
  return out;
}

int RunCommand(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST_F(ArchiveTest, LhasaTestsAndExtractsConvertedArchives) {
  if (RunCommand("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "lha (lhasa) is not installed";
  std::string every_byte;
  for (int i = 0; i < 256 * 40; ++i) every_byte += static_cast<char>((i * 131) ^ (i >> 8));
  const std::vector<Member> files = {
      {"EMPTY.TXT", ""},
      {"ONE.TXT", "A"},
      {"SOURCE.PAS", [] {
         const auto t = testing::SourceLikeText(300000);  // several tree rebuilds
         return std::string(t.begin(), t.end());
       }()},
      {"BINARY.BIN", every_byte},
      {"RANDOM.BIN", [] {
         const auto r = testing::RandomBytes(50000);  // does not compress: stored
         return std::string(r.begin(), r.end());
       }()},
      {"BLANKS.TXT", std::string(70000, ' ')},
  };
  ASSERT_EQ(Build("INTEROP.ZMP", files), kOk);

  const std::string lzh = ToLzh(drive_.Read("INTEROP.ZMP"));
  {
    std::ofstream(drive_.Host("interop.lzh"), std::ios::binary) << lzh;
  }
  // Both methods must be present for the test to mean something.
  EXPECT_NE(lzh.find("-lh1-"), std::string::npos);
  EXPECT_NE(lzh.find("-lh0-"), std::string::npos);
  ASSERT_EQ(RunCommand("lha tq " + drive_.Host("interop.lzh") + " >/dev/null 2>&1"), 0);
  drive_.MakeDir("out");
  ASSERT_EQ(RunCommand("lha xqfw=" + drive_.Host("out") + " " + drive_.Host("interop.lzh") + " >/dev/null 2>&1"), 0);
  for (const Member& f : files) {
    // lhasa writes names stored in capitals in lower case.
    std::string host = f.name;
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(drive_.Exists("out/" + host)) << f;
    EXPECT_TRUE(drive_.Read("out/" + host) == f.data) << f;
  }
}

}  // namespace
}  // namespace zamp::archive
