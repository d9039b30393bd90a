/*
 * Compares a text dump of the headless screen with a stored file and returns a GoogleTest result
 * that explains a mismatch. The dump is taken first; the environment then decides whether it
 * becomes the new golden file or is checked against the existing one.
 */
#include "golden_screen.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/screen/screen_dump.h"

namespace zamp::ui::testing {
namespace {

std::string GoldenPath(const std::string& name) {
  return std::string(ZAMP_UI_GOLDEN_DIR) + "/" + name + ".txt";
}

bool UpdateRequested() {
  const char* value = std::getenv("ZAMP_UPDATE_GOLDEN");
  // Only the exact value "1" writes files; unset, empty or "true" still compares.
  return value != nullptr && std::string(value) == "1";
}

// The first line where a and b differ, counted from 1, with both lines.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int line = 1;; ++line) {
    // Both reads happen before either is tested, so the texts advance in step even when one ends
    // early.
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    // Reached when only a final newline differs, as in "a" against "a\n", since getline drops it.
    if (!more_a && !more_b) return "no line differs";
    if (!more_a || !more_b || la != lb) {
      return "line " + std::to_string(line) + "\n  golden: " + (more_a ? la : "<end>") +
             "\n  screen: " + (more_b ? lb : "<end>");
    }
  }
}

}  // namespace

::testing::AssertionResult ScreenMatchesGolden(const std::string& name) {
  const std::string dump = platform::ScreenDump();
  const std::string path = GoldenPath(name);
  if (UpdateRequested()) {
    std::ofstream(path, std::ios::binary) << dump;
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (write it with ZAMP_UPDATE_GOLDEN=1 and review it)\n"
           << dump;
  }
  std::ostringstream want;
  want << in.rdbuf();
  if (want.str() == dump) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs from " << path << " at "
                                       << FirstDifference(want.str(), dump) << "\n"
                                       << dump;
}

}  // namespace zamp::ui::testing
