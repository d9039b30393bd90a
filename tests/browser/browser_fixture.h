#pragma once
// Whole runs of the collection browser in a child process (browser_driver,
// a headless screen with scripted keys) on a drive made of a temporary
// folder, laid out as the update tests lay it out:
//
//   <root>/RUN/    the current directory
//   <root>/ZAMP/   the collection: CRC.ZMP (three snippets that every order
//                  puts differently), DIRS.ZMP (damaged: its second header
//                  spoilt, no trailer),
//                  MISC.ZMP (a text, no archive), SORTING.ZMP (one snippet),
//                  STRINGS.ZMP (its one snippet fails its CRC)
//   <root>/BIN/    the program's own folder (C:\BIN\KORVEL): KORVEL.INI
//   <root>/HOME/   the user's home; <root>/dev leads to /dev, where the
//                  viewer reads a member's text from a memory file
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "update/run_fixture.h"

namespace zamp::browser::testing {

namespace fs = std::filesystem;
using update::testing::ProcessResult;
using update::testing::ReadHost;
using update::testing::RunProcess;
using update::testing::Names;
using update::testing::WriteHost;

struct Member {
  std::string name;  // 0001.PAS
  std::string text;
  std::string subject;
  std::string from;
  std::string date;  // for touch -d
  std::string key;   // 8 hexadecimal digits
};

// The three snippets of CRC.ZMP, which each order lists differently:
// number 1 2 3, from 3 2 1 (case does not count: "bob" comes before "J."),
// subject 2 3 1, date 1 3 2. The third holds a Ctrl-Z in the middle: its
// text ends there, its bytes go on.
inline const std::vector<Member>& CrcMembers() {
  static const std::vector<Member> members = {
      {"0001.PAS", "{ CRC-16 }\r\nfunction Crc16(var Buf; Len: Word): Word;\r\n", "CRC-16 of a buffer", "J. Doe",
       "1994-06-01 09:30", "AFACF224"},
      {"0002.PAS", "{ early }\nprogram Early;\nbegin\nend.\n", "An early CRC routine", "bob jones",
       "1995-02-14 10:00", "00000002"},
      {"0003.PAS", "{ bit-wise }\r\nconst Poly = $EDB88320;\r\n\x1A" "AFTER THE END MARK\r\n",
       "Bit-wise CRC-32", "A. Smith", "1995-01-03 08:00", "00000003"},
  };
  return members;
}

class BrowserTest : public update::testing::UpdateRunFixture {
 protected:
  void SetUp() override {
    UpdateRunFixture::SetUp();
    fs::create_directories(root_ + "/BIN");
    fs::create_directories(root_ + "/HOME");
    fs::create_symlink("/dev", root_ + "/dev");
  }

  // Adds a member to a collection archive with its own date and time.
  void AddMember(const std::string& archive, const Member& m, const std::string& title) const {
    const std::string stage = root_ + "/STAGE";
    WriteHost(stage + "/" + m.name, m.text);
    const std::string touch = "touch -d '" + m.date + "' '" + stage + "/" + m.name + "'";
    ASSERT_EQ(std::system(touch.c_str()), 0);
    Zmp(stage, {"a", zamp(archive), m.name, "--key", m.key, "--category", archive, "--subject", m.subject,
                "--from", m.from, "--title", title});
    fs::remove(stage + "/" + m.name);
  }

  void MakeBrowserCollection() const {
    for (const Member& m : CrcMembers()) AddMember("CRC.ZMP", m, "16/32 BIT CRC ROUTINES");
    AddMember("SORTING.ZMP", {"0001.PAS", "{ shell sort }\r\n", "Shell sort", "D. Knuth", "1995-02-01 12:00", "50570002"},
              "SORTING ROUTINES");
    AddMember("DIRS.ZMP", {"0001.PAS", "{ walk }\r\n", "Walk a tree", "Somebody", "1995-02-01 12:00", "0D150001"},
              "DIRECTORY HANDLING ROUTINES");
    AddMember("DIRS.ZMP", {"0002.PAS", "{ make }\r\n", "Make a path", "Somebody", "1995-02-01 12:00", "0D150002"},
              "DIRECTORY HANDLING ROUTINES");
    AddMember("STRINGS.ZMP", {"0001.PAS", "{ strings }\r\nfunction Trim(S: String): String;\r\n", "Trim blanks",
                              "Somebody", "1995-02-01 12:00", "57520001"},
              "STRING HANDLING ROUTINES");
    // DIRS.ZMP: the subject of its second member header spoilt (the header
    // fails its checksum), its trailer cut off.
    std::string dirs = ReadHost(zamp("DIRS.ZMP"));
    const std::size_t second = dirs.find("-zm", 3) - 2;
    dirs[second + 40] ^= 0x20;
    WriteHost(zamp("DIRS.ZMP"), dirs.substr(0, dirs.size() - 129));
    // The one member of STRINGS.ZMP: a byte of its data flipped, its header whole.
    std::string strings = ReadHost(zamp("STRINGS.ZMP"));
    strings[strings.size() - 129 - 1 - 10] ^= 0x55;
    WriteHost(zamp("STRINGS.ZMP"), strings);
    WriteHost(zamp("MISC.ZMP"), "These are my notes, not an archive.\r\n");
  }

  // Every file of the collection with its bytes.
  std::map<std::string, std::string> CollectionBytes() const {
    std::map<std::string, std::string> bytes;
    for (const auto& e : fs::directory_iterator(zamp_dir())) bytes[e.path().filename().string()] = ReadHost(e.path());
    return bytes;
  }

  struct BrowseOptions {
    std::string keys = "esc";
    std::vector<std::string> env;    // more variables; ZAMP=C:\ZAMP unless no_zamp
    std::vector<std::string> extra;  // more driver arguments
    bool no_zamp = false;
  };

  // Runs the browser once; Screen(), Count() then see its dumps.
  ProcessResult Browse(const BrowseOptions& o) {
    std::vector<std::string> args = {"--root", root_, "--keys", o.keys};
    const std::string screens = root_ + "/SCREENS.TXT";
    fs::remove(screens);
    args.push_back("--screens");
    args.push_back(screens);
    args.insert(args.end(), o.extra.begin(), o.extra.end());
    std::vector<std::string> env = {"PATH=/nonexistent", "HOME=" + root_ + "/HOME",
                                    "XDG_CONFIG_HOME=" + root_ + "/HOME/.config",
                                    "ZAMPLPT1=" + root_ + "/LPT1.OUT", "ZAMPLPT2=" + root_ + "/LPT2.OUT"};
    env.push_back(o.no_zamp ? "ZAMP=" : "ZAMP=C:\\ZAMP");
    env.insert(env.end(), o.env.begin(), o.env.end());
    const ProcessResult r = RunProcess(run_dir(), BROWSER_DRIVER, args, env);
    screens_ = ReadHost(screens);
    // BROWSER_DEBUG=1 prints every dump's text, to write a key script by.
    if (std::getenv("BROWSER_DEBUG") != nullptr) {
      for (int i = 1; i <= Waits(); ++i) std::fprintf(stderr, "--- wait %d\n%s", i, Rows(Wait(i)).c_str());
    }
    return r;
  }
  ProcessResult Browse(const std::string& keys) {
    BrowseOptions o;
    o.keys = keys;
    return Browse(o);
  }

  // The number of the last wait in the run's dumps.
  int Waits() const { return Count("wait "); }
  std::string Wait(int n) const { return Screen("wait " + std::to_string(n)); }
  // The text rows of a dump (without the attribute grid).
  static std::string Rows(const std::string& dump) { return dump.substr(0, dump.find("attributes\n")); }
};

}  // namespace zamp::browser::testing
