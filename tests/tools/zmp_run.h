#pragma once
// Runs the built zmp binary (its path comes from the build as ZMP_BINARY) in
// a temporary folder and collects its exit code and output.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zamp::zmp::testing {

struct Run {
  int code = -1;
  std::string out, err;
};

inline std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return s;
    s.append(buf, static_cast<std::size_t>(n));
  }
}

// A run's standard streams: output collected in Run::out, or elsewhere;
// input empty, or a file's bytes.
struct Streams {
  enum Kind { kCollected, kClosed, kFile } kind = kCollected;
  std::string path;     // kFile: opened for writing (/dev/full)
  std::string input = "/dev/null";
};

// Runs `binary` with `args` in `dir`, its standard input empty.
inline Run RunCommand(const std::string& dir, const std::string& binary_path,
                      const std::vector<std::string>& args, const Streams& to = {}) {
  Run run;
  // The output goes to files outside `dir`, so they never show among its entries.
  char out_path[] = "/tmp/zmp-run-out-XXXXXX";
  char err_path[] = "/tmp/zmp-run-err-XXXXXX";
  const int out_fd = ::mkstemp(out_path);
  const int err_fd = ::mkstemp(err_path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int in = ::open(to.input.c_str(), O_RDONLY);
    const int out = out_fd;
    const int err = err_fd;
    ::dup2(in, 0);
    if (to.kind == Streams::kFile) {
      const int file = ::open(to.path.c_str(), O_WRONLY);
      if (file < 0) ::_exit(127);
      ::dup2(file, 1);
    } else {
      ::dup2(out, 1);
    }
    ::dup2(err, 2);
    if (to.kind == Streams::kClosed) ::close(1);
    std::vector<char*> argv;
    std::string binary = binary_path;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ::lseek(out_fd, 0, SEEK_SET);
  ::lseek(err_fd, 0, SEEK_SET);
  run.out = ReadAll(out_fd);
  run.err = ReadAll(err_fd);
  ::close(out_fd);
  ::close(err_fd);
  ::unlink(out_path);
  ::unlink(err_path);
  return run;
}

// Runs zmp with `args` in `dir`.
inline Run RunZmp(const std::string& dir, const std::vector<std::string>& args, const Streams& to = {}) {
  return RunCommand(dir, ZMP_BINARY, args, to);
}

inline std::ostream& operator<<(std::ostream& os, const Run& r) {
  return os << "exit " << r.code << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
}

// A temporary folder, removed with everything in it.
class Folder {
 public:
  Folder() {
    char templ[] = "/tmp/zmp-test-XXXXXX";
    const char* made = ::mkdtemp(templ);
    path_ = made != nullptr ? made : "";
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path p = *this / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::symlink_status(*this / name, ec).type() !=
           std::filesystem::file_type::not_found;
  }
  Run Zmp(const std::vector<std::string>& args, const Streams& to = {}) const {
    return RunZmp(path_, args, to);
  }

 private:
  std::string path_;
};

}  // namespace zamp::zmp::testing
