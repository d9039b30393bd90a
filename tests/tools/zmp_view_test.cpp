// zmp v on the headless screen: the command's two steps (PrepareView before
// the screen, ShowView on it) run in this process with scripted keys, each
// key given when the viewer or the pick list waits, with the screen as the
// user saw it kept. The archives are made with the zmp binary itself.
#include "zmp/view_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/files/drive_table.h"
#include "settings/archive_errors.h"
#include "settings/colour_sets.h"
#include "archive/status.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/widget_fixture.h"
#include "ui/window_stack.h"
#include "util/text_fit.h"
#include "viewer/paged_text_file.h"
#include "zmp/reporting.h"
#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;
using ui::testing::KeyScript;
using ui::testing::Snapshot;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Lines(int count, const std::string& prefix) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += prefix + std::to_string(n) + "\r\n";
  return text;
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Whether the first row, the title row of the viewer's plain layout, shows the title.
bool Titled(const Snapshot& s, const std::string& title) {
  return Has(s.chars[0], " VIEW : " + title + " ");
}

class ZmpViewTest : public ui::testing::WidgetTest {
 protected:
  CommandLine Line(std::initializer_list<std::string> operands) {
    CommandLine line;
    line.command = Command::kView;
    line.operands = operands;
    return line;
  }

  // Runs both steps with the keys; the exit code ShowView gives, or -1 when
  // PrepareView refused.
  int View(const CommandLine& line, std::initializer_list<ui::KeyCode> keys) {
    ViewJob job;
    if (!PrepareView(line, job)) return -1;
    KeyScript script(keys);
    error_.clear();
    const int code = ShowView(job, error_);
    EXPECT_EQ(script.keys_used(), keys.size()) << "the command ended before its last key";
    seen_ = script.snapshots();
    EXPECT_EQ(ui::TopIndex(), 0) << "a window is left open";
    return code;
  }

  // An archive of three snippets; B.PAS carries a Ctrl-Z after its second
  // line and C.PAS has no subject.
  void MakeArchive() {
    f_.Write("A.PAS", Lines(30, "alpha "));
    f_.Write("B.PAS", std::string("beta 1\r\nbeta 2\r\n\x1A" "after the mark\r\n"));
    f_.Write("C.PAS", "gamma\r\n");
    ASSERT_EQ(f_.Zmp({"a", "SNIP.ZMP", "A.PAS", "--subject", "The first one"}).code, 0);
    ASSERT_EQ(f_.Zmp({"a", "SNIP.ZMP", "B.PAS", "--subject", "Cut at Ctrl-Z"}).code, 0);
    ASSERT_EQ(f_.Zmp({"a", "SNIP.ZMP", "C.PAS"}).code, 0);
  }

  Folder f_;
  std::string error_;
  std::vector<Snapshot> seen_;
};

// The file's name is the title; PgDn pages; Esc alone ends, with exit 0 and
// the screen as it was before.
TEST_F(ZmpViewTest, FileFirstScreenPagingAndEsc) {
  f_.Write("notes.txt", Lines(60, "note "));
  const std::string name = f_ / "notes.txt";
  const Snapshot before = ui::testing::TakeSnapshot();
  EXPECT_EQ(View(Line({name}), {'x', ui::kKeyPgDn, ui::kKeyEnd, 27}), kExitOk) << error_;
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_TRUE(Titled(seen_[0], name)) << seen_[0].chars[0];
  EXPECT_EQ(seen_[0].Text(2, 1, 8), "note 1  ");
  EXPECT_EQ(seen_[0].Text(24, 1, 8), "note 23 ");
  EXPECT_EQ(seen_[0].Text(25, 31, 10), "Line : 1  ");
  EXPECT_EQ(seen_[1].Cells(), seen_[0].Cells()) << "x is no command and changes nothing";
  EXPECT_EQ(seen_[2].Text(2, 1, 8), "note 24 ");
  EXPECT_EQ(seen_[3].Text(24, 1, 8), "note 60 ") << "End shows the last page";
  EXPECT_EQ(ui::testing::TakeSnapshot().Cells(), before.Cells());
}

// A file that cannot be opened gets the viewer's own message and a key,
// then exit 1 with the same text for standard error.
TEST_F(ZmpViewTest, MissingFileShowsTheViewersMessageAndFails) {
  EXPECT_EQ(View(Line({f_ / "absent.txt"}), {'x'}), kExitFailed);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].Text(25, 1, 28), "> File not found. .. any Key");
  EXPECT_EQ(error_, "file not found (2)") << "the words every command uses";
}

// A Unix text, as a file or as a member, shows line by line; a DOS text
// keeps the update program's rule (an LF alone stays inside its line).
TEST_F(ZmpViewTest, UnixTextsShowLineByLine) {
  f_.Write("unix.txt", "first\nsecond\n\nfourth\n");
  f_.Write("dos.txt", "first\r\nsecond\nstill second\r\n");
  f_.Write("UNIX.PAS", "begin\n  WriteLn;\nend.\n");
  ASSERT_EQ(f_.Zmp({"a", "U.ZMP", "UNIX.PAS"}).code, 0);
  struct Case {
    CommandLine line;
    std::vector<std::string> rows;  // rows 2 onwards, 12 columns each
  } cases[] = {
      {Line({f_ / "unix.txt"}), {"first       ", "second      ", "            ", "fourth      "}},
      {Line({f_ / "dos.txt"}), {"first       ", "second\x0Astill"}},
      {Line({f_ / "U.ZMP"}), {"begin       ", "  WriteLn;  ", "end.        "}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(View(c.line, {27}), kExitOk) << error_;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(seen_[0].Text(static_cast<int>(i) + 2, 1, 12), c.rows[i]) << c.line.operands[0] << " row " << i + 2;
    }
  }
}

// The demo package's snippets (Unix files stored as DOS texts) view line by
// line, as the update program shows them.
TEST_F(ZmpViewTest, DemoSnippetsViewLineByLine) {
  std::filesystem::copy_file(ZMP_BINARY, f_ / "prog");
  ASSERT_EQ(f_.Zmp({"pack", std::string(DEMO_DIR) + "/package.manifest", "-o", "DEMO.EXE", "--program", "prog"}).code, 0);
  ASSERT_EQ(View(Line({f_ / "DEMO.EXE", "0001.PAS"}), {27}), kExitOk) << error_;
  EXPECT_EQ(seen_.at(0).Text(2, 1, 12), "{ CRC-16 (po");
  EXPECT_EQ(seen_[0].Text(3, 1, 16), "function Crc16(v");
  EXPECT_EQ(seen_[0].Text(4, 1, 6), "type  ");
}

// On a terminal of 50 rows or more the viewer uses 50 (43 on one of 43 to
// 49); on a smaller one, 25.
TEST_F(ZmpViewTest, UsesFiftyRowsWhereTheTerminalHasThem) {
  f_.Write("notes.txt", Lines(100, "note "));
  const struct {
    int terminal_rows, screen_rows;
  } rows[] = {{60, 50}, {50, 50}, {45, 43}, {42, 25}, {25, 25}};
  for (const auto& r : rows) {
    platform::StartHeadless({80, r.terminal_rows});
    UseTallScreen();
    ui::StartScreenWriter();
    ui::StartWindowStack();
    ASSERT_EQ(platform::ScreenRows, r.screen_rows) << r.terminal_rows;
    ASSERT_EQ(View(Line({f_ / "notes.txt"}), {ui::kKeyPgDn, 27}), kExitOk) << error_;
    const int last_text_row = r.screen_rows - 1;
    EXPECT_EQ(seen_[0].Text(last_text_row, 1, 8), "note " + std::to_string(last_text_row - 1) + " ")
        << r.terminal_rows;
    EXPECT_EQ(seen_[0].Text(r.screen_rows, 31, 10), "Line : 1  ") << "the status row is the last";
    EXPECT_EQ(seen_[1].Text(2, 1, 8), "note " + std::to_string(last_text_row) + " ") << "PgDn moves a whole page";
  }
  platform::StartHeadless();
  ui::StartScreenWriter();
  ui::StartWindowStack();
}

// A file of more lines than the viewer numbers gets the viewer's message for
// a file it cannot open and exit 1 (the limit lowered to 2 here).
TEST_F(ZmpViewTest, TooManyLinesIsRefused) {
  f_.Write("three.txt", "1\n2\n3\n");
  viewer::MaxFileLines = 2;
  const int code = View(Line({f_ / "three.txt"}), {'x'});
  viewer::MaxFileLines = viewer::kMaxFileLines;
  EXPECT_EQ(code, kExitFailed);
  EXPECT_EQ(seen_.at(0).Text(25, 1, 52), "> Too many lines: at most 2 are shown. .. any Key   ");
  EXPECT_EQ(error_, "Too many lines: at most 2 are shown.");
}

// A text file and an archive member of a folder 200 characters deep, by
// absolute and by relative names: shown as from a short folder.
TEST_F(ZmpViewTest, FilesOfAFolderOfAnyDepthAreShown) {
  std::string deep = "deep";
  while (deep.size() < 200) deep += "/a-folder-name-of-some-length";
  f_.Write(deep + "/notes.txt", Lines(3, "note "));
  f_.Write(deep + "/A.PAS", "alpha\r\n");
  ASSERT_EQ(testing::RunZmp(f_ / deep, {"a", "SNIP.ZMP", "A.PAS", "--subject", "Deep one"}).code, 0);
  EXPECT_EQ(View(Line({f_ / deep + "/notes.txt"}), {27}), kExitOk) << error_;
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].Text(2, 1, 8), "note 1  ");
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(f_ / deep);
  const int code = View(Line({"SNIP.ZMP"}), {27});
  std::filesystem::current_path(start);
  platform::UnmountDrives();
  EXPECT_EQ(code, kExitOk) << error_;
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_TRUE(Titled(seen_[0], "Deep one")) << seen_[0].chars[0];
  EXPECT_EQ(seen_[0].Text(2, 1, 6), "alpha ") << seen_[0].chars[24];
}

// One member: its subject (or, without one, its name) is the title, and the
// text ends at the member's first Ctrl-Z.
TEST_F(ZmpViewTest, OneMemberIsShownUnderItsSubjectUpToCtrlZ) {
  MakeArchive();
  struct Case {
    std::string mask, title, row2, row3;
  };
  for (const Case& c : {Case{"B.PAS", "Cut at Ctrl-Z", "beta 1", "beta 2"},
                        Case{"C.*", "C.PAS", "gamma", ""}, Case{"a.pas", "The first one", "alpha 1", "alpha 2"}}) {
    EXPECT_EQ(View(Line({f_ / "SNIP.ZMP", c.mask}), {ui::kKeyPgDn, 27}), kExitOk) << error_;
    ASSERT_EQ(seen_.size(), 2u);
    const Snapshot& s = seen_[0];
    EXPECT_TRUE(Titled(s, c.title)) << s.chars[0];
    EXPECT_EQ(s.Text(2, 1, 10), util::FitLeft(c.row2, 10)) << c.mask;
    EXPECT_EQ(s.Text(3, 1, 10), util::FitLeft(c.row3, 10)) << c.mask;
    if (c.mask == "B.PAS") {
      for (int row = 4; row <= 24; ++row) EXPECT_EQ(s.chars[row - 1], std::string(80, ' ')) << row;
      EXPECT_EQ(seen_[1].Cells(), s.Cells()) << "nothing beyond the two lines to page to";
    }
  }
}

// Three matches: a list of names and subjects; Enter views the member under
// the bar, Esc in the viewer comes back to the list, Esc there ends.
TEST_F(ZmpViewTest, PickListOfThreeMembers) {
  MakeArchive();
  EXPECT_EQ(View(Line({f_ / "SNIP.ZMP", "*.PAS"}),
                 {ui::kKeyDown, ui::kKeyDown, ui::kKeyUp, ui::kKeyEnter, 27, 27}),
            kExitOk)
      << error_;
  ASSERT_EQ(seen_.size(), 6u);
  const Snapshot& list = seen_[0];
  // The box: 3 rows between the frame lines, centred; the archive's name on top.
  int first_row = 0;
  for (int row = 1; row <= 25 && first_row == 0; ++row) {
    if (Has(list.chars[row - 1], "A.PAS         The first one")) first_row = row;
  }
  ASSERT_NE(first_row, 0) << list.dump;
  const int col = static_cast<int>(list.chars[first_row - 1].find("A.PAS")) + 1;
  EXPECT_TRUE(Has(list.chars[first_row - 2], " SNIP.ZMP ")) << "the title on the top border";
  EXPECT_EQ(list.Text(first_row + 1, col, 27), "B.PAS         Cut at Ctrl-Z");
  EXPECT_EQ(list.Text(first_row + 2, col, 14), "C.PAS         ");
  EXPECT_EQ(list.Attr(first_row, col), settings::Colour(6)) << "the bar on the first member";
  EXPECT_EQ(list.Attr(first_row + 1, col), settings::Colour(1));
  // Down, Down, Up: the bar on B.PAS, whose text Enter shows.
  EXPECT_EQ(seen_[3].Attr(first_row + 1, col), settings::Colour(6));
  const Snapshot& viewer = seen_[4];
  EXPECT_TRUE(Titled(viewer, "Cut at Ctrl-Z")) << viewer.chars[0];
  EXPECT_EQ(viewer.Text(2, 1, 7), "beta 1 ");
  // Back in the list, the bar where it was.
  EXPECT_EQ(seen_[5].Text(first_row + 1, col, 27), "B.PAS         Cut at Ctrl-Z");
  EXPECT_EQ(seen_[5].Attr(first_row + 1, col), settings::Colour(6));
}

// A damaged member: the words zmp t uses for it and exit 1, before the
// screen starts when it is the only match, and when picked from the list;
// nothing is written anywhere.
TEST_F(ZmpViewTest, DamagedMemberFailsWithTheWordsOfTest) {
  MakeArchive();
  std::string bytes = f_.Read("SNIP.ZMP");
  // The first data byte of B.PAS, after its name and CRC.
  const std::size_t at = bytes.find("B.PAS");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 7] = static_cast<char>(bytes[at + 7] ^ 0x55);
  f_.Write("SNIP.ZMP", bytes);
  const std::set<std::string> files = Entries(f_.path());
  const std::string text = StatusText(archive::kBadCrc);
  EXPECT_TRUE(Has(f_.Zmp({"t", "SNIP.ZMP"}).out, "B.PAS: " + text + "\n"));

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(View(Line({f_ / "SNIP.ZMP", "B.PAS"}), {}), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zmp: " + (f_ / "SNIP.ZMP") + ": B.PAS: " + text + "\n");

  EXPECT_EQ(View(Line({f_ / "SNIP.ZMP"}), {ui::kKeyDown, ui::kKeyEnter}), kExitFailed);
  EXPECT_EQ(error_, "B.PAS: " + text);

  // The binary reports it before it needs a terminal.
  const testing::Run run = f_.Zmp({"v", "SNIP.ZMP", "b.pas"});
  EXPECT_EQ(run.code, 1) << run;
  EXPECT_EQ(run.err, "zmp: SNIP.ZMP: B.PAS: " + text + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Entries(f_.path()), files);
}

TEST(ZmpViewCommandLine, NeedsAnOperand) {
  const testing::Run run = testing::RunZmp("/", {"v"});
  EXPECT_EQ(run.code, kExitUsage) << run;
  EXPECT_TRUE(Has(run.err, "name the file or the archive to view")) << run;
}

}  // namespace
}  // namespace zamp::zmp
