// zmp v: a text file or an archive member in the full-screen viewer.
#include "zmp/view_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "archive/archive.h"
#include "platform/files/memory_file.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "settings/member_text.h"
#include "ui/history.h"
#include "ui/keyboard.h"
#include "ui/pick_commands.h"
#include "ui/pick_list.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"
#include "update/package_image.h"
#include "util/case_tables.h"
#include "util/text_fit.h"
#include "viewer/block_source.h"
#include "viewer/file_viewer.h"
#include "viewer/paged_text_file.h"
#include "zmp/commands.h"
#include "zmp/dos_names.h"
#include "zmp/reporting.h"
#include "zmp/text_codec.h"

namespace zamp::zmp {
namespace {

using platform::DescriptorPath;
using platform::MemoryFile;

// The viewer's colours and layout as the update program shows its closing
// text: white text on black, grey fill, yellow titles and status highlights.
constexpr std::uint8_t kTextColour = 15, kFillColour = 7, kTitleColour = 14, kStatusHigh = 14,
                       kStatusNormal = 15;
constexpr bool kPlainLayout = true;
// The viewer reads the file in blocks of this size instead of the update
// program's 8192 bytes: a file of hundreds of megabytes is indexed with a
// sixteenth of the reads (and index entries); a jump to a line then reads at
// most about one block of lines.
constexpr std::uint32_t kBlockBytes = 128 * 1024;

// The pick list: name and subject of each member in a double-line frame
// with a shadow on the right, centred on the screen.
constexpr int kNameWidth = 12;
constexpr int kSubjectWidth = 40;
constexpr int kItemWidth = kNameWidth + 2 + kSubjectWidth;
constexpr int kPickFrameStyle = 4;
constexpr int kPickShadow = 12;
constexpr int kRowsKeptFree = 6;  // screen rows left around the list
constexpr const char* kPickHint = " Enter views the member, Esc ends";

// Receives an extraction only to check it.
class Discard : public MemberBytes {
 public:
  void Take(const std::uint8_t*, std::size_t) override {}
};

// The status the viewer meets when it opens `name` (it upper-cases the name
// and reads it through a block source): 0 when it opens.
std::int16_t ViewerOpenStatus(const std::string& name) {
  viewer::BlockSource probe;
  std::uint8_t byte = 0;
  viewer::OpenBlocks(probe, util::UpperText(name), &byte, 1);
  const std::int16_t status = probe.Status;
  viewer::CloseBlocks(probe);
  return status;
}

// True when the file is an archive to pick members from: an update program
// carrying a package, a file whose first member header the archive module
// finds, or a file named *.ZMP (which then gets its archive's error). The
// file is read under `probe` (its DOS name, or the path of a descriptor
// already open on it).
bool IsArchive(const std::string& probe, const std::string& dos) {
  const update::ImageMeasure m = update::MeasureImage(probe);
  if (m.status == 0 && m.kind != update::ImageKind::kNone && m.image_size < m.file_size) return true;
  archive::OpenArchive(probe);
  const archive::Status found = archive::ArchiveStatus;
  archive::CloseArchive();
  archive::ArchiveStatus = archive::kOk;
  if (found == archive::kOk) return true;
  return dos.size() >= 4 && dos.compare(dos.size() - 4, 4, ".ZMP") == 0;
}

std::string ShownName(const archive::MemberEntry& member) {
  return TerminalText(member.header.name.view(), LocaleIsUtf8());
}

// A status the viewer met, for standard error: a system error in the words
// every command uses, the viewer's own statuses in its words.
std::string ViewerStatusWords(std::int16_t status) {
  return status > 0 && status < 100 ? StatusText(static_cast<archive::Status>(status))
                                    : viewer::StatusText(status);
}

// Opens the archive again when an extraction closed it.
void KeepArchiveOpen(const ViewJob& job) {
  if (!archive::ArchiveIsOpen()) archive::OpenArchive(job.source.dos());
}

bool CheckMember(const ViewJob& job, const archive::MemberEntry& member, std::string& error) {
  KeepArchiveOpen(job);
  Discard discard;
  const archive::Status status = ExtractTo(member, discard);
  if (status == archive::kOk) return true;
  error = ShownName(member) + ": " + StatusText(status);
  return false;
}

bool PrepareArchive(const std::vector<std::string>& masks, ViewJob& job) {
  if (!job.source.Open(job.host)) return false;
  MaskSelection selection;
  if (!selection.Build(masks)) return false;
  const archive::Status status = job.dir.Read(job.source.dos());
  if (job.dir.list().count == 0) {
    Error(job.host, StatusText(status));
    return false;
  }
  if (status != archive::kOk) {
    Warning(job.host, "only the first " + Count(job.dir.list().count, "member") +
                          " can be read: " + StatusText(status));
  }
  for (const archive::MemberEntry* e = job.dir.list().first; e != nullptr; e = e->next) {
    if (selection.Select(e->header.name.view())) job.members.push_back(e);
  }
  for (const std::string& mask : selection.Unused()) {
    Warning(job.host, "no member matches " + mask);
  }
  if (job.members.empty()) {
    Error(job.host, "no member to show");
    return false;
  }
  std::string error;
  if (job.members.size() == 1 && !CheckMember(job, *job.members.front(), error)) {
    Error(job.host, error);
    return false;
  }
  return true;
}

// A text file is opened here by its host path when it can be (any length,
// its exact spelling): a regular file the viewer can read through the
// descriptor. False leaves it to the viewer under its DOS name.
bool OpenByHostPath(ViewJob& job) {
  const int fd = ::open(job.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      ViewerOpenStatus(DescriptorPath(fd)) == viewer::kBlocksOk) {
    job.file_fd = fd;
    return true;
  }
  ::close(fd);
  return false;
}

// The name the viewer opens: the descriptor's path, else the DOS name, which
// also finds a name spelled in another case and reports a file it cannot
// open.
void PrepareFile(const std::string& dos, ViewJob& job) {
  if (job.file_fd >= 0) {
    job.viewer_name = DescriptorPath(job.file_fd);
  } else {
    job.viewer_name = dos.empty() ? job.host : dos;
  }
}

// The viewer on a file; 0, or the status it met opening the file. A Unix
// text (LF line ends) shows line by line, as a DOS text does.
std::int16_t View(const std::string& name, const std::string& title) {
  return viewer::ViewFile(name, title, kTextColour, kFillColour, kTitleColour, kStatusHigh,
                          kStatusNormal, 0, kPlainLayout, kBlockBytes, viewer::TextKind::kDosOrUnix);
}

int ShowMember(ViewJob& job, const archive::MemberEntry& member, bool checked, std::string& error) {
  if (!checked && !CheckMember(job, member, error)) return kExitFailed;
  KeepArchiveOpen(job);
  settings::LoadMemberText(member);
  // The text ends before its end mark; the viewer reads no further.
  const viewer::TextBuffer& text = settings::SharedText;
  MemoryFile file;
  if (!file.Fill(text.Text, text.Length - 1)) {
    error = ShownName(member) + ": no memory file for its text";
    return kExitFailed;
  }
  const std::string subject = member.header.Subject().str();
  const std::int16_t status = View(file.name(), util::BlankDefault(subject, member.header.name.view()));
  if (status == viewer::kBlocksOk) return kExitOk;
  error = ShownName(member) + ": " + ViewerStatusWords(status);
  return kExitFailed;
}

int PickAndShow(ViewJob& job, std::string& error) {
  const auto& members = job.members;
  const int count = static_cast<int>(members.size());
  const int rows = std::min(count, platform::ScreenRows - kRowsKeptFree);
  const int width = kItemWidth + 2;
  const int height = rows + 2;
  const int left = (platform::ScreenColumns - width) / 2 + 1;
  const int top = (platform::ScreenRows - height) / 2 + 1;
  const auto colour = [](int n) { return settings::Colour(n); };
  const ui::PickColours colours{colour(1), colour(1), colour(5), colour(6), colour(5), colour(5)};
  const std::string title = " " + job.title + " ";
  const auto item = [&members](std::string& text, int n) {
    const archive::MemberEntry& e = *members[static_cast<std::size_t>(n - 1)];
    text = util::FitLeft(e.header.name.view(), kNameWidth) + "  " + e.header.Subject().str();
  };
  ui::WriteAt(platform::ScreenRows, 1, colour(1), util::FitLeft(kPickHint, platform::ScreenColumns));
  int selected = 1;
  for (;;) {
    const bool shown = ui::PickList(item, count, left, top, left + width - 1, top + height - 1,
                                    colours, title, kPickShadow, kPickFrameStyle, selected);
    if (!shown || ui::PickExitCommand == ui::kPickCancel) return kExitOk;
    if (ui::PickExitCommand != ui::kPickChoose) continue;
    const int code = ShowMember(job, *members[static_cast<std::size_t>(selected - 1)], false, error);
    if (code != kExitOk) return code;
  }
}

}  // namespace

ViewJob::~ViewJob() {
  if (file_fd >= 0) ::close(file_fd);
}

bool PrepareView(const CommandLine& line, ViewJob& job) {
  job.host = line.operands.at(0);
  if (RefuseStandardStream(job.host, "zmp v takes its keys from standard input, the terminal; save the text to a "
                                     "file and view that")) {
    return false;
  }
  if (!NoOtherKindOfFile(job.host)) return false;
  const std::vector<std::string> masks(line.operands.begin() + 1, line.operands.end());
  std::string unmapped;
  if (!HostTextToCp437(job.host, job.title, unmapped)) job.title = job.host;
  std::string dos, reason;
  const bool has_dos = DosNameOf(job.host, dos, reason);
  // The probes read the file already open rather than look its DOS name up
  // once more.
  const bool opened = masks.empty() && OpenByHostPath(job);
  job.archive = !masks.empty() ||
                (has_dos && IsArchive(opened ? DescriptorPath(job.file_fd) : dos, dos));
  if (job.archive && opened) {
    ::close(job.file_fd);
    job.file_fd = -1;
  }
  if (!job.archive) {
    PrepareFile(has_dos ? dos : std::string(), job);
    return true;
  }
  if (!has_dos) {
    Error(job.host, reason);
    return false;
  }
  const std::string base = std::filesystem::path(job.host).filename().string();
  if (!HostTextToCp437(base, job.title, unmapped)) job.title = base;
  return PrepareArchive(masks, job);
}

int ShowView(ViewJob& job, std::string& error) {
  if (job.archive) {
    if (job.members.size() == 1) return ShowMember(job, *job.members.front(), true, error);
    return PickAndShow(job, error);
  }
  const std::int16_t status = View(job.viewer_name, job.title);
  if (status == viewer::kBlocksOk) return kExitOk;
  error = ViewerStatusWords(status);
  return kExitFailed;
}

void UseTallScreen() {
  platform::SetTextMode(static_cast<std::uint16_t>((platform::VideoMode & 0xFF) | platform::kFont8x8));
}

void StartViewModules() {
  ui::CalibrateDelay();
  ui::StartScreenWriter();
  ui::StartPrinter();
  platform::InsertExitProcedure(ui::StopPrinter);
  ui::StartWindowStack();
  ui::StartKeyboard();
  ui::InitHistory();
  platform::InsertExitProcedure(ui::ReleaseHistory);
  if (settings::DisplayIsMonochrome()) settings::Settings.ColourSet = settings::kMonochromeSet;
}

int RunView(const CommandLine& line) {
  ViewJob job;
  if (!PrepareView(line, job)) return kExitFailed;
  if (!platform::StartTerminal("zmp: ")) return kExitFailed;
  UseTallScreen();
  StartViewModules();
  std::string error;
  const int code = ShowView(job, error);
  platform::StopScreen();
  settings::ReleaseMemberBuffer();
  if (!error.empty()) Error(job.host, error);
  return code;
}

}  // namespace zamp::zmp
