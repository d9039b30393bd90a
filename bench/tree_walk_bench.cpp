// The directory-tree walk that LocateFile falls back to, over a generated
// tree mapped as drive C:.
//
// ZAMP_BENCH_TREE names a host directory to walk (the script generates one);
// without it a tree of 20,000 directories (8 x 49 x 50) is made in a
// temporary folder and removed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_files_drive.h"
#include "util/dir_tree.h"

namespace {

std::string MakeTree() {
  char templ[] = "/tmp/zamp-tree-XXXXXX";
  const std::string root = mkdtemp(templ);
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < 49; ++b) {
      for (int c = 0; c < 50; ++c) {
        std::filesystem::create_directories(root + "/d" + std::to_string(a) + "/d" +
                                            std::to_string(b) + "/d" + std::to_string(c));
      }
    }
  }
  return root;
}

void BM_TreeWalk(benchmark::State& state) {
  const char* given = std::getenv("ZAMP_BENCH_TREE");
  const std::string root = given != nullptr ? given : MakeTree();
  zamp::platform::SetDriveRoot(root);
  std::size_t dirs = 0;
  for (auto _ : state) {
    zamp::util::DirectoryTree walker;
    zamp::util::TreeReset(walker);
    zamp::util::TreeFirst(walker);
    dirs = 0;
    while (!walker.current.empty()) {
      ++dirs;
      zamp::util::TreeNext(walker);
    }
    zamp::util::TreeReset(walker);
    benchmark::DoNotOptimize(dirs);
  }
  zamp::platform::SetDriveRoot("/");
  if (given == nullptr) std::filesystem::remove_all(root);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["dirs"] = static_cast<double>(dirs);
  state.counters["dirs_per_s"] = benchmark::Counter(static_cast<double>(dirs) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
  state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_TreeWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
