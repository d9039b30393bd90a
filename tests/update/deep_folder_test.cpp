// Whole runs with the current directory, the program and the collection in
// a folder 200 characters below the drive's root, far past the 79
// characters of a DOS path: the collection found by ZAMP, by the first
// folder holding archives, and typed at the question. Each run must leave
// the archives exactly as the same run in a short folder does, and write
// nothing outside the collection.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace zamp::update::testing {
namespace {

// A folder name path of at least 200 characters.
std::string DeepFolder() {
  std::string deep = "/Deep";
  while (deep.size() < 200) deep += "/a-rather-long-folder-name";
  return deep;
}

// Every file below a folder with its bytes, by path relative to it.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().string().substr(dir.size())] = ReadHost(e.path().string());
  }
  return files;
}

// What an archive holds, as text that compares whole: title, count, and
// every member's name, key, category, subject and text.
std::string Contents(const ArchiveView& v) {
  std::string out = "status " + std::to_string(v.status) + " title " + v.title + " count " +
                    std::to_string(v.count) + "\n";
  for (const MemberView& m : v.members) {
    out += m.name + " " + std::to_string(m.key) + " " + m.category + " " + m.subject + " " + m.data + "\n";
  }
  return out;
}

const std::vector<Snippet> kPackage = {
    {"CRC.ZMP", "crc of a buffer\r\n", 0x11},     {"SORTING.ZMP", "quick sort\r\n", 0x22},
    {"NEWCAT.ZMP", "a new category\r\n", 0x33}, {"CRC.ZMP", "already there\r\n", 0x44},
};
const std::vector<Snippet> kCollection = {
    {"CRC.ZMP", "already there\r\n", 0x44},
    {"CRC.ZMP", "obsolete one\r\n", 0xAFACF224},  // removed by the run
    {"SORTING.ZMP", "bubble sort\r\n", 0x55},
};

class DeepFolderRun : public UpdateRunFixture {
 protected:
  // Lays out the package and the collection, runs, and gives the collection
  // as it ends; nothing may change outside it.
  std::map<std::string, std::string> RunAndCollect(const RunOptions& o) {
    MakePackage(kPackage);
    MakeCollection(kCollection);
    fs::remove_all(root_ + "/STAGE");
    const auto before = Files(root_);
    const ProcessResult r = Run(o);
    EXPECT_EQ(r.code, 0) << r.err << screens_.substr(0, 4000);
    std::map<std::string, std::string> archives;
    for (const auto& [name, bytes] : Files(zamp_dir())) {
      archives[name] = Contents(ReadArchive(zamp_dir() + name));
    }
    // Outside the collection every file is as it was, and no file is added:
    // the extracted package and the member files went again.
    auto after = Files(root_);
    after.erase("/SCREENS.TXT");
    const std::string collection = zamp_dir().substr(root_.size()) + "/";
    for (auto it = after.begin(); it != after.end();) {
      it = it->first.rfind(collection, 0) == 0 ? after.erase(it) : std::next(it);
    }
    auto kept = before;
    for (auto it = kept.begin(); it != kept.end();) {
      it = it->first.rfind(collection, 0) == 0 ? kept.erase(it) : std::next(it);
    }
    for (const auto& [name, bytes] : after) {
      const auto was = kept.find(name);
      EXPECT_TRUE(was != kept.end() && was->second == bytes) << name << " written outside the collection";
    }
    for (const auto& [name, bytes] : kept) EXPECT_EQ(after.count(name), 1u) << name << " removed";
    return archives;
  }

  // The collection after the same run in the short layout (C:\RUN, C:\ZAMP).
  static const std::map<std::string, std::string>& ShortFolderResult() {
    static const std::map<std::string, std::string> result = [] {
      struct Short : DeepFolderRun {
        void TestBody() override {}
      } run;
      run.SetUp();
      auto archives = run.RunAndCollect(RunOptions{});
      run.TearDown();
      return archives;
    }();
    return result;
  }

  // Whether the path question offered the collection as a drive's root
  // (D:\ or another letter), the short form of the deep folder.
  bool OfferedADriveRoot() const {
    const std::string label = "ZAMP Files Path : ";
    const std::size_t at = screens_.find(label);
    if (at == std::string::npos || at + label.size() + 4 > screens_.size()) return false;
    const std::string shown = screens_.substr(at + label.size(), 4);
    return shown[0] >= 'D' && shown[0] <= 'Z' && shown.substr(1) == ":\\ ";
  }
};

TEST_F(DeepFolderRun, TheShortFolderBaselineMergesThePackage) {
  const auto& archives = ShortFolderResult();
  ASSERT_EQ(archives.size(), 3u);
  EXPECT_NE(archives.at("/NEWCAT.ZMP").find("a new category"), std::string::npos);
  EXPECT_EQ(archives.at("/CRC.ZMP").find("obsolete one"), std::string::npos);
}

class DeepFolderRunBy : public DeepFolderRun {
 protected:
  DeepFolderRunBy() {
    run_sub_ = DeepFolder() + "/RUN";
    zamp_sub_ = DeepFolder() + "/ZAMP";
  }
};

TEST_F(DeepFolderRunBy, ZampNamingTheCollection) {
  RunOptions o;
  o.env = {"ZAMP=" + zamp_sub_};  // a host path of the collection
  EXPECT_EQ(RunAndCollect(o), ShortFolderResult());
  EXPECT_TRUE(OfferedADriveRoot()) << screens_.substr(0, 4000);
}

TEST_F(DeepFolderRunBy, ZampRelativeToTheCurrentDirectory) {
  RunOptions o;
  o.env = {"ZAMP=../ZAMP"};
  EXPECT_EQ(RunAndCollect(o), ShortFolderResult());
  EXPECT_TRUE(OfferedADriveRoot()) << screens_.substr(0, 4000);
}

TEST_F(DeepFolderRunBy, TypingItAtTheQuestion) {
  // Nothing to find: the current directory (D:\) is offered. Ctrl-Y clears
  // it, and the path typed climbs out of the current directory's drive to
  // the collection beside it.
  RunOptions o;
  o.env = {"ZAMP="};
  o.keys = "ctrl-y,t=..\\zamp,enter,esc";
  EXPECT_EQ(RunAndCollect(o), ShortFolderResult());
  EXPECT_NE(screens_.find("ZAMP Files Path : D:\\ "), std::string::npos) << screens_.substr(0, 4000);
  EXPECT_NE(screens_.find("ZAMP Path : "), std::string::npos);
}

class DeepFolderRunFinding : public DeepFolderRun {
 protected:
  // The collection inside the current directory, which the walk of the
  // current drive finds.
  DeepFolderRunFinding() {
    run_sub_ = DeepFolder() + "/RUN";
    zamp_sub_ = DeepFolder() + "/RUN/COLLECTION";
  }
};

TEST_F(DeepFolderRunFinding, TheFirstFolderHoldingArchives) {
  RunOptions o;
  o.env = {"ZAMP="};
  EXPECT_EQ(RunAndCollect(o), ShortFolderResult());
  EXPECT_NE(screens_.find("ZAMP Files Path : D:\\COLLECTION\\ "), std::string::npos)
      << screens_.substr(0, 4000);
}

}  // namespace
}  // namespace zamp::update::testing
