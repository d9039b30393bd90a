// The collection browser from start to end: its screens as golden dumps,
// the settings it honours and writes back, extraction byte for byte.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "browser_fixture.h"

namespace zamp::browser::testing {
namespace {

using update::testing::ScreenIsGolden;

// Keys by code (tests/scripted_keys.h): Down 208, F1 187.
constexpr const char* kDown = "208";

class BrowserRunTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    MakeBrowserCollection();
    before_ = CollectionBytes();
  }
  // The browser never changes an archive, nor adds a file beside them.
  void ExpectCollectionUnchanged() const { EXPECT_TRUE(CollectionBytes() == before_); }

  std::map<std::string, std::string> before_;
};

TEST_F(BrowserRunTest, CategoryListShowsTitlesCountsAndFilesThatAreNoArchive) {
  // Down to DIRS.ZMP (damaged) and MISC.ZMP (no archive), Enter on each;
  // STRINGS.ZMP opens, but its member fails its CRC when viewed.
  const std::string keys = std::string(kDown) + ",enter,enter,esc," + kDown + ",enter,enter," + kDown + "," +
                           kDown + ",enter,enter,enter,esc,esc";
  const ProcessResult r = Browse(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(ScreenIsGolden(Wait(1), "category_list"));
  // DIRS.ZMP: the error, then the member that could be read.
  EXPECT_TRUE(ScreenIsGolden(Wait(3), "damaged_archive"));
  EXPECT_NE(Rows(Wait(4)).find("0001     Walk a tree"), std::string::npos) << Wait(4);
  EXPECT_EQ(Rows(Wait(4)).find("Make a path"), std::string::npos) << Wait(4);
  EXPECT_NE(Rows(Wait(7)).find("MISC.ZMP is not a snippet archive"), std::string::npos) << Wait(7);
  // STRINGS.ZMP: its list shows, then its member's error; the list comes back.
  EXPECT_NE(Rows(Wait(11)).find("Trim blanks"), std::string::npos) << Wait(11);
  EXPECT_NE(Rows(Wait(12)).find("ERROR : ZAMP file. Bad CRC, file is probably corrupted"), std::string::npos)
      << Wait(12);
  EXPECT_EQ(Wait(13), Wait(11));
  EXPECT_EQ(Waits(), 14);
  ExpectCollectionUnchanged();
}

TEST_F(BrowserRunTest, AnArchiveWithoutItsTrailerSaysSoWhenOpenedAndShowsItsMembers) {
  const std::string sorting = ReadHost(zamp("SORTING.ZMP"));
  WriteHost(zamp("SORTING.ZMP"), sorting.substr(0, sorting.size() - 129));
  before_ = CollectionBytes();
  const std::string keys = std::string(kDown) + "," + kDown + "," + kDown + ",enter,enter,esc,esc";
  const ProcessResult r = Browse(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(4)).find("SORTING ROUTINES                                       damaged"), std::string::npos)
      << Wait(4);
  EXPECT_NE(Rows(Wait(5)).find("ERROR : BAD ZAMP file format"), std::string::npos) << Wait(5);
  EXPECT_NE(Rows(Wait(6)).find("0001     Shell sort"), std::string::npos) << Wait(6);
  EXPECT_EQ(Waits(), 7);
  ExpectCollectionUnchanged();
}

TEST_F(BrowserRunTest, MemberListInEachOrderAndTheOrderIsWrittenBack) {
  const ProcessResult r = Browse("enter,t=s,t=S,t=s,esc,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(ScreenIsGolden(Wait(2), "members_by_number"));
  EXPECT_TRUE(ScreenIsGolden(Wait(3), "members_by_from"));
  EXPECT_TRUE(ScreenIsGolden(Wait(4), "members_by_subject"));
  EXPECT_TRUE(ScreenIsGolden(Wait(5), "members_by_date"));
  // Esc goes back to the archives with the bar where it was.
  EXPECT_EQ(Wait(6), Wait(1));
  EXPECT_NE(ReadHost(root_ + "/BIN/KORVEL.INI").find("\r\nSORT=DATE\r\n"), std::string::npos);
  ExpectCollectionUnchanged();
}

TEST_F(BrowserRunTest, EnterViewsTheTextUpToItsCtrlZAndEscReturnsWithTheBarInPlace) {
  const ProcessResult r = Browse(std::string("enter,") + kDown + "," + kDown + ",enter,esc,esc,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string viewer = Rows(Wait(5));
  EXPECT_NE(viewer.find("VIEW : Bit-wise CRC-32"), std::string::npos) << viewer;
  EXPECT_NE(viewer.find("const Poly = $EDB88320;"), std::string::npos) << viewer;
  EXPECT_EQ(viewer.find("AFTER THE END MARK"), std::string::npos) << viewer;
  EXPECT_EQ(Wait(6), Wait(4));
  // A snippet written with LF alone is shown line by line.
  const ProcessResult lf = Browse(std::string("enter,") + kDown + ",enter,esc,esc,esc");
  ASSERT_EQ(lf.code, 0) << lf.err;
  const std::string early = Rows(Wait(4));
  EXPECT_NE(early.find("\nprogram Early;"), std::string::npos) << early;
  ExpectCollectionUnchanged();
}

TEST_F(BrowserRunTest, ACollectionTheUserMayOnlyReadIsBrowsedAndExtracted) {
  // Root may write any file; the refusal needs an ordinary user.
  if (geteuid() == 0) GTEST_SKIP() << "run as root: every file may be written";
  for (const auto& e : fs::directory_iterator(zamp_dir())) {
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const ProcessResult r = Browse("enter,t=e,enter,esc,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(1)).find("16/32 BIT CRC ROUTINES"), std::string::npos) << Wait(1);
  EXPECT_EQ(Rows(Wait(1)).find("access denied"), std::string::npos) << Wait(1);
  EXPECT_NE(Rows(Wait(2)).find("CRC-16 of a buffer"), std::string::npos) << Wait(2);
  EXPECT_EQ(ReadHost(run_dir() + "/0001.PAS"), CrcMembers()[0].text);
  ExpectCollectionUnchanged();
}

TEST_F(BrowserRunTest, ExtractWritesTheMemberBytesAndNeverReplacesAFileUnasked) {
  fs::create_directories(root_ + "/OUT");
  WriteHost(root_ + "/BIN/KORVEL.INI", "EXTRACTDIR=C:\\OUT\r\nTEXTEXT=TXT\r\n");
  WriteHost(root_ + "/OUT/0001.TXT", "mine");
  const std::string third = std::string(kDown) + "," + kDown;
  // 0003: a new file. 0001: exists; Esc keeps it; N and another name; O.
  const std::string keys = "enter," + third + ",t=e,enter,208,t=E,esc,t=e,t=n,ctrl-y,t=OTHER.TXT,enter,enter," +
                           "t=e,t=o,enter,esc,esc";
  // (after the third Down the bar is on 0003; 208 from 0003 wraps to 0001)
  const ProcessResult r = Browse(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<Member>& m = CrcMembers();
  EXPECT_EQ(ReadHost(root_ + "/OUT/0003.TXT"), m[2].text);
  EXPECT_NE(Rows(Wait(5)).find("Extracted 0003.PAS to C:\\OUT\\0003.TXT"), std::string::npos) << Wait(5);
  EXPECT_TRUE(ScreenIsGolden(Wait(8), "extract_question"));
  EXPECT_EQ(ReadHost(root_ + "/OUT/OTHER.TXT"), m[0].text);
  EXPECT_EQ(ReadHost(root_ + "/OUT/0001.TXT"), m[0].text);  // replaced only after O
  EXPECT_EQ(Names(root_ + "/OUT"), (std::set<std::string>{"0001.TXT", "0003.TXT", "OTHER.TXT"}));
  ExpectCollectionUnchanged();
}

TEST_F(BrowserRunTest, FindListsTheMatchesAcrossTheCollectionAndViewsOne) {
  // By text "crc" (only the text of 0001 of CRC.ZMP holds it; 0002 and
  // 0003 have it in their subjects), then by key; text after a snippet's
  // Ctrl-Z is not its text.
  const ProcessResult r = Browse(
      "t=f,enter,ctrl-y,t=crc,enter,enter,esc,esc,t=f,t=K,ctrl-y,t=50570002,enter,esc,"
      "t=f,t=T,ctrl-y,t=END MARK,enter,enter,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(ScreenIsGolden(Wait(8), "find_results"));
  EXPECT_NE(Rows(Wait(9)).find("VIEW : CRC-16 of a buffer"), std::string::npos) << Wait(9);
  EXPECT_EQ(Wait(10), Wait(8));
  EXPECT_NE(Rows(Screen("wait " + std::to_string(Waits() - 1))).find("Nothing found for END MARK"),
            std::string::npos);
  const std::string by_key = Rows(Wait(23));
  EXPECT_NE(by_key.find("SORTING.ZMP  0001     Shell sort"), std::string::npos) << by_key;
  EXPECT_NE(by_key.find(" 1 found, 1 damaged "), std::string::npos) << by_key;  // DIRS.ZMP's header
  ExpectCollectionUnchanged();
}

}  // namespace
}  // namespace zamp::browser::testing

namespace zamp::browser::testing {
namespace {

// The attribute of a cell in a dump: its symbol in the grid, looked up in
// the legend.
int AttrAt(const std::string& dump, int row, int col) {
  std::size_t at = dump.find("attributes\n") + 11;
  for (int r = 1; r < row; ++r) at = dump.find('\n', at) + 1;
  const char symbol = dump[at + static_cast<std::size_t>(col - 1)];
  const std::size_t legend = dump.find(std::string(1, symbol) + "=", dump.rfind('\n', dump.size() - 2));
  return legend == std::string::npos ? -1 : std::stoi(dump.substr(legend + 2, 2), nullptr, 16);
}

class BrowserSettingsTest : public BrowserRunTest {};

// Every key of KORVEL.INI takes effect, and the file is written back with
// the order the user left.
TEST_F(BrowserSettingsTest, EveryKeyOfKorvelIniTakesEffectAndTheFileIsWrittenBack) {
  fs::create_directories(root_ + "/OUT");
  WriteHost(root_ + "/BIN/KORVEL.INI",
            "; my browser\r\nCOLOR=BLUE\r\n43/50=YES\r\nSORT=SUBJECT\r\nTEXTEXT=*.TXT\r\nEXTRACTDIR=C:\\OUT\r\n"
            "PRINTER=LPT2\r\nZAMPDIR=C:\\ZAMP\r\nZAMPADDS=NO\r\nSHOWSTATS=YES\r\n");
  BrowseOptions o;
  o.no_zamp = true;  // the collection comes from ZAMPDIR
  o.extra = {"--rows", "50"};
  // CRC.ZMP by subject: 0002 first. Extract it, print it, next order, out.
  o.keys = "enter,t=e,enter,t=p,enter,t=s,esc,esc";
  const ProcessResult r = Browse(o);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string list = Wait(2);
  EXPECT_EQ(list.substr(0, 12), "screen 80x50");                    // 43/50
  EXPECT_EQ(AttrAt(list, 6, 2), 0x1F) << list;                      // COLOR=BLUE: colour 1
  EXPECT_EQ(AttrAt(list, 5, 2), 0x7F) << list;                      // the bar: colour 6
  EXPECT_NE(Rows(list).find("0002     An early CRC routine"), std::string::npos) << list;  // SORT
  EXPECT_NE(Rows(list).find(" by SUBJECT "), std::string::npos);
  EXPECT_NE(Rows(Wait(1)).find(" C:\\ZAMP\\ "), std::string::npos);  // ZAMPDIR
  const std::vector<Member>& m = CrcMembers();
  EXPECT_EQ(ReadHost(root_ + "/OUT/0002.TXT"), m[1].text);          // EXTRACTDIR, TEXTEXT
  // PRINTER=LPT2: the lines as the viewer prints them, then a form feed.
  EXPECT_EQ(ReadHost(root_ + "/LPT2.OUT"), "{ early }\r\nprogram Early;\r\nbegin\r\nend.\r\n\f");
  EXPECT_FALSE(fs::exists(root_ + "/LPT1.OUT"));
  EXPECT_NE(Rows(Wait(7)).find(" by DATE "), std::string::npos) << Wait(7);
  EXPECT_EQ(ReadHost(root_ + "/BIN/KORVEL.INI"),
            "COLOR=BLUE\r\n43/50=YES\r\nSORT=DATE\r\nTEXTEXT=TXT\r\nEXTRACTDIR=C:\\OUT\\\r\nPRINTER=LPT2\r\n"
            "ZAMPDIR=C:\\ZAMP\\\r\nZAMPADDS=NO\r\nSHOWSTATS=YES\r\n");
  ExpectCollectionUnchanged();
}

// A collection too deep for a DOS path is reached as D:\ in each run; the
// file keeps its form on C:, so the next run finds it again.
TEST_F(BrowserSettingsTest, ADeepCollectionIsWrittenBackInAFormTheNextRunFinds) {
  std::string deep = "C:";
  for (int i = 0; i < 8; ++i) deep += "\\FOLDER-NUMBER-" + std::to_string(i);
  std::string host = root_;
  for (int i = 0; i < 8; ++i) host += "/FOLDER-NUMBER-" + std::to_string(i);
  fs::create_directories(host);
  fs::copy_file(zamp("SORTING.ZMP"), host + "/SORTING.ZMP");
  fs::create_directories(root_ + "/OUT");
  fs::create_directories(host + "/OUT");
  BrowseOptions o;
  o.env = {"ZAMP=" + deep};
  o.keys = "esc";
  ProcessResult r = Browse(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(1)).find(" D:\\ "), std::string::npos) << Wait(1);
  const std::string ini = ReadHost(root_ + "/BIN/KORVEL.INI");
  EXPECT_NE(ini.find("\r\nZAMPDIR=" + deep + "\\\r\n"), std::string::npos) << ini;
  // The next run, without ZAMP: the collection of the file, one archive.
  o.no_zamp = true;
  o.env.clear();
  r = Browse(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(1)).find("SORTING.ZMP   SORTING ROUTINES"), std::string::npos) << Wait(1);
  EXPECT_NE(Rows(Wait(1)).find(" 1 files "), std::string::npos) << Wait(1);
}

// Without KORVEL.INI beside the program (a folder the user may not write),
// the file goes to the configuration folder; the collection is guessed.
TEST_F(BrowserSettingsTest, WithoutASettingsFileTheCollectionIsGuessedAndTheFileGoesToTheConfigFolder) {
  BrowseOptions o;
  o.no_zamp = true;
  o.extra = {"--program", "C:\\KORVEL"};  // at the root: never written there
  o.keys = "esc";
  const ProcessResult r = Browse(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(1)).find(" C:\\ZAMP\\ "), std::string::npos) << Wait(1);
  EXPECT_NE(Rows(Wait(1)).find("CRC.ZMP       16/32 BIT CRC ROUTINES"), std::string::npos);
  const std::string ini = ReadHost(root_ + "/HOME/.config/korvel/KORVEL.INI");
  EXPECT_EQ(ini.substr(0, 16), "COLOR=LIGHTGRAY\r");
  EXPECT_NE(ini.find("\r\nZAMPDIR=C:\\ZAMP\\\r\n"), std::string::npos) << ini;
  EXPECT_FALSE(fs::exists(root_ + "/KORVEL.INI"));
}

TEST_F(BrowserTest, WithNoArchiveAnywhereTheQuestionAsksUntilEsc) {
  BrowseOptions o;
  o.no_zamp = true;
  o.keys = "ctrl-y,t=C:\\NOWHERE,enter,enter,esc";
  const ProcessResult r = Browse(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(1)).find(" ZAMP Files Path : "), std::string::npos) << Wait(1);
  EXPECT_NE(Rows(Screen("wait " + std::to_string(Waits() - 1))).find("ERROR : no ZAMP files in C:\\NOWHERE"),
            std::string::npos);
  EXPECT_NE(Rows(Wait(Waits())).find(" ZAMP Files Path : "), std::string::npos);
}

}  // namespace
}  // namespace zamp::browser::testing

namespace zamp::browser::testing {
namespace {

TEST_F(BrowserRunTest, EscTypedDuringFindStopsIt) {
  const ProcessResult r = Browse("t=f,enter,ctrl-y,t=crc,enter+esc,enter,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(Waits() - 1)).find("Stopped; nothing found"), std::string::npos) << Wait(Waits() - 1);
}

// D: another collection directory (typed as a host path, kept as its DOS
// path); one without archives is refused; the one taken is written back as
// ZAMPDIR.
TEST_F(BrowserRunTest, AFolderThatCannotBeReadIsSaidToBeSo) {
  // Root reads every folder; the refusal needs an ordinary user.
  if (geteuid() == 0) GTEST_SKIP() << "run as root: every folder may be read";
  fs::create_directories(root_ + "/SECRET");
  fs::copy_file(zamp("SORTING.ZMP"), root_ + "/SECRET/SORTING.ZMP");
  fs::permissions(root_ + "/SECRET", fs::perms::none);
  const ProcessResult r = Browse("t=d,ctrl-y,t=C:\\SECRET,enter,enter,esc");
  fs::permissions(root_ + "/SECRET", fs::perms::owner_all);
  ASSERT_EQ(r.code, 0) << r.err;
  bool shown = false;
  for (int i = 1; i <= Waits(); ++i) {
    shown |= Rows(Wait(i)).find("ERROR : C:\\SECRET\\. File access denied") != std::string::npos;
  }
  EXPECT_TRUE(shown) << screens_;
}

TEST_F(BrowserRunTest, DChangesTheCollectionDirectory) {
  fs::create_directories(root_ + "/EMPTY");
  fs::create_directories(root_ + "/OTHER");
  fs::copy_file(zamp("SORTING.ZMP"), root_ + "/OTHER/SORTING.ZMP");
  const ProcessResult r = Browse("t=d,ctrl-y,t=C:\\EMPTY,enter,enter,t=d,ctrl-y,t=/OTHER,enter,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(Waits())).find(" C:\\OTHER\\ "), std::string::npos) << Wait(Waits());
  EXPECT_NE(Rows(Wait(Waits())).find("SORTING.ZMP   SORTING ROUTINES"), std::string::npos);
  EXPECT_EQ(Rows(Wait(Waits())).find("CRC.ZMP"), std::string::npos);
  bool shown = false;
  for (int i = 1; i <= Waits(); ++i) shown |= Rows(Wait(i)).find("ERROR : no ZAMP files in C:\\EMPTY") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_NE(ReadHost(root_ + "/BIN/KORVEL.INI").find("\r\nZAMPDIR=C:\\OTHER\\\r\n"), std::string::npos);
}

TEST_F(BrowserRunTest, AKeyThatIsNoHexadecimalNumberIsRefused) {
  const ProcessResult r = Browse("t=f,t=K,ctrl-y,t=12G4,enter,enter,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(Waits() - 1)).find("ERROR : a key is 1 to 8 hexadecimal digits"), std::string::npos)
      << Wait(Waits() - 1);
}

TEST_F(BrowserRunTest, F1ListsTheKeysAndAKeyPutsTheScreenBack) {
  const ProcessResult r = Browse("187,enter,enter,187,enter,esc,esc");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Rows(Wait(2)).find(" KORVEL : HELP "), std::string::npos) << Wait(2);
  EXPECT_NE(Rows(Wait(2)).find("D           Another collection directory"), std::string::npos);
  EXPECT_EQ(Wait(3), Wait(1));
  EXPECT_NE(Rows(Wait(5)).find("S           Next order: number, from, subject, date"), std::string::npos)
      << Wait(5);
  EXPECT_EQ(Wait(6), Wait(4));
}

}  // namespace
}  // namespace zamp::browser::testing
