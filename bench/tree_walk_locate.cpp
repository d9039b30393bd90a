// One LocateFile as a whole process, for scripts/bench-locate.sh.
//
//   tree_walk_locate ROOT NAME [CWD]
//
// Maps drive C: to the host directory ROOT ("/" for the machine's own root),
// makes CWD (default ROOT) the current directory, and prints what
// LocateFile(NAME) finds (an empty line when it is nowhere).
//
//   tree_walk_locate --walk ROOT
//
// prints the number of directories the bare tree walk hands out.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files/dos_files_drive.h"
#include "util/dir_tree.h"
#include "util/locate.h"

int main(int argc, char** argv) {
  const bool walk = argc == 3 && std::string_view(argv[1]) == "--walk";
  if (!walk && (argc < 3 || argc > 4)) {
    std::fprintf(stderr, "usage: %s ROOT NAME [CWD] | --walk ROOT\n", argv[0]);
    return 2;
  }
  const char* root = walk ? argv[2] : argv[1];
  const char* cwd = argc == 4 ? argv[3] : root;
  if (chdir(cwd) != 0) {
    std::perror(cwd);
    return 2;
  }
  zamp::platform::SetDriveRoot(root);
  if (walk) {
    zamp::util::DirectoryTree walker;
    zamp::util::TreeReset(walker);
    zamp::util::TreeFirst(walker);
    unsigned long dirs = 0;
    for (; !walker.current.empty(); zamp::util::TreeNext(walker)) ++dirs;
    zamp::util::TreeReset(walker);
    std::printf("%lu\n", dirs);
    return 0;
  }
  std::printf("%s\n", zamp::util::LocateFile(argv[2]).c_str());
  return 0;
}
