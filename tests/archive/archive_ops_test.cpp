#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/sample_data.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
using testing::Member;

std::string Text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST_F(ArchiveTest, SmokeBuildAndReadBack) {
  const std::vector<Member> files = {{"A.PAS", Text(testing::SourceLikeText(10000))}, {"B.PAS", "hello"}};
  ASSERT_EQ(Build("T.ZMP", files), kOk);
  Status s = 1;
  EXPECT_EQ(Contents("T.ZMP", &s), files);
  EXPECT_EQ(s, kOk);
}

}  // namespace
}  // namespace zamp::archive
