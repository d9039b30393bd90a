// The paged text file on large files, as whole processes for the script to
// time beside `wc -l`:
//
//   viewer_index_bench generate FILE MEGABYTES  writes source-like CR LF text
//   viewer_index_bench index FILE               opens (indexes) FILE, prints its figures
//   viewer_index_bench jump FILE COUNT          opens FILE, then times COUNT random
//                                               jumps and COUNT next-line moves
//
// FILE is a host path of any depth (a deep folder gets a drive of its own). The
// viewer's block size, 8192 bytes, is used throughout.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files/dos_files_drive.h"
#include "viewer/paged_text_file.h"

namespace {

constexpr std::uint32_t kViewerBlock = 8192;  // bytes, what the viewer asks for

int Generate(const char* path, long megabytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  const char* words[] = {"begin", "end;", "if", "then", "Result", ":=", "Count", "+", "1",
                         "while", "do", "WriteLn(", "'text');", "{", "comment", "}", "Index"};
  std::mt19937 random(95);
  std::uniform_int_distribution<int> word(0, std::size(words) - 1);
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> indent(0, 8);
  const long long target = megabytes * 1024LL * 1024LL;
  long long written = 0;
  std::string line;
  while (written < target) {
    line.assign(static_cast<std::size_t>(indent(random)), ' ');
    for (int w = length(random); w > 0; --w) line.append(words[word(random)]).push_back(' ');
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
    written += static_cast<long long>(line.size());
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

std::unique_ptr<zamp::viewer::PagedTextFile> OpenOrSay(const char* path) {
  const std::filesystem::path host = std::filesystem::absolute(path);
  // A file too deep for a DOS path is reached through a drive given to its folder.
  std::string folder;
  zamp::platform::ReachHostFolder(host.parent_path().string(), folder);
  const std::string dos = zamp::platform::DosPathOfHost(host.string());
  auto file = zamp::viewer::OpenPagedFile(dos, kViewerBlock);
  if (!file) {
    std::fprintf(stderr, "Not enough memory.\n");
  } else if (file->Status != 0) {
    std::fprintf(stderr, "%s: %s\n", dos.c_str(), zamp::viewer::StatusText(file->Status).c_str());
    file.reset();
  }
  return file;
}

long PeakKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Index(const char* path) {
  auto file = OpenOrSay(path);
  if (!file) return 1;
  std::printf("lines %u index_entries %u index_bytes %zu peak_rss_kib %ld\n", file->FileLines,
              file->IndexRecorded, file->IndexEntries * sizeof(zamp::viewer::LineIndexEntry),
              PeakKilobytes());
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Jump(const char* path, int count) {
  auto file = OpenOrSay(path);
  if (!file || file->FileLines == 0) return 1;
  using Clock = std::chrono::steady_clock;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> line(1, file->FileLines);
  std::vector<double> jumps, steps;
  std::size_t bytes = 0;  // keeps the reads observable
  for (int i = 0; i < count; ++i) {
    const std::uint32_t n = line(random);
    const auto t0 = Clock::now();
    zamp::viewer::MoveToLine(*file, n);
    const auto t1 = Clock::now();
    if (file->Status != 0 || file->CurrentLine != n) return 1;
    bytes += file->LineText.size();
    jumps.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (n < file->FileLines) {
      const auto t2 = Clock::now();
      zamp::viewer::MoveToLine(*file, n + 1);
      const auto t3 = Clock::now();
      bytes += file->LineText.size();
      steps.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    }
  }
  std::printf("random jump: median %.1f us, max %.1f us over %d jumps; next line: median %.2f us"
              " (%zu bytes read)\n",
              Median(jumps), *std::max_element(jumps.begin(), jumps.end()), count, Median(steps),
              bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "generate" && argc == 4) return Generate(argv[2], std::atol(argv[3]));
  if (mode == "index" && argc == 3) return Index(argv[2]);
  if (mode == "jump" && argc == 4) return Jump(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: viewer_index_bench generate FILE MB | index FILE | jump FILE COUNT\n");
  return 2;
}
