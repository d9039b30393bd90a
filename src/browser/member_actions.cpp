#include "browser/member_actions.h"

#include "browser/list_screen.h"
#include "browser/member_bytes.h"
#include "browser/member_order.h"
#include "browser/notices.h"
#include "platform/files/dos_files.h"
#include "platform/files/memory_file.h"
#include "platform/screen/video.h"
#include "settings/archive_errors.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "ui/ask_with_history.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"
#include "util/paths.h"
#include "util/text_fit.h"
#include "viewer/file_viewer.h"
#include "viewer/text_scroller.h"
#include "viewer/viewer_lines.h"

namespace zamp::browser {
namespace {

using settings::Colour;

// The viewer as the update program shows its closing text: white on black,
// grey fill, yellow titles and status highlights.
constexpr std::uint8_t kTextColour = 15, kFillColour = 7, kTitleColour = 14, kStatusHigh = 14,
                       kStatusNormal = 15;
constexpr bool kPlainLayout = true;

// The history of the question for another file name.
constexpr int kNameHistory = 3;

// A member's number that can be a file name: no delimiter, no wild card,
// no control character, not "." or "..".
bool UsableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string ExtractFolder() {
  const std::string& dir = settings::Settings.ExtractDir;
  return util::EnsureBackslash(dir.empty() ? settings::CurrentDirectory() : dir);
}

// The file the user names: a name alone goes into the extraction folder.
std::string PathOfAnswer(const std::string& folder, const std::string& answer) {
  if (answer.find_first_of("\\/:") != std::string::npos) return answer;
  return folder + answer;
}

// Asks for another name, offering `path`'s name. Empty when the user gives
// up.
std::string AskNewName(const std::string& folder, const std::string& path) {
  std::string name = util::NameExtPart(path);
  std::uint8_t key = 0;
  ui::AskWithHistory(name, " Extract ", " Save as : ", Colour(1), Colour(7), Colour(5), ui::kClassUpper,
                     kNameHistory, key, util::kMaxPath);
  name = util::StripBoth(name);
  if (key != ui::kKeyEnter || name.empty()) return {};
  return PathOfAnswer(folder, name);
}

std::uint16_t WriteBytes(platform::FileHandle file, const std::string& bytes) {
  std::uint32_t done = 0;
  std::uint16_t rc = platform::WriteFile(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
  if (rc == platform::kDosOk && done != bytes.size()) rc = 101;  // the disk is full
  const std::uint16_t closed = platform::CloseFile(file);
  return rc != platform::kDosOk ? rc : closed;
}

}  // namespace

std::string WithCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void ViewMember(std::string_view archive_path, const archive::MemberEntry& member) {
  std::string bytes;
  if (const archive::Status status = ReadMemberBytes(archive_path, member, bytes); status != archive::kOk) {
    ShowArchiveProblem(status);
    return;
  }
  // The viewer ends lines at CR; a snippet written on Unix ends them at LF
  // alone, which it would show as one long line.
  const std::string text = WithCarriageReturns(MemberText(bytes));
  platform::MemoryFile file;
  if (!file.Fill(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
    ShowProblem("ERROR : no memory for the snippet's text");
    return;
  }
  const std::string subject = member.header.Subject().str();
  viewer::ViewFile(file.name(), util::BlankDefault(subject, member.header.name.view()), kTextColour,
                   kFillColour, kTitleColour, kStatusHigh, kStatusNormal, 0, kPlainLayout);
}

ExistingFile AskAboutExistingFile(std::string_view path) {
  // A path too long for the box is named by its file name alone.
  std::string line1 = std::string(path) + " already exists.";
  if (static_cast<int>(line1.size()) > platform::ScreenColumns - 12) {
    line1 = util::NameExtPart(path) + " already exists.";
  }
  const std::string line2 = "~O~ Overwrite    ~N~ New name    ~Esc~ Cancel";
  const int width = static_cast<int>(std::max<std::size_t>(line1.size(), 40)) + 6;
  const int left = (platform::ScreenColumns - width) / 2 + 1;
  const int top = platform::ScreenRows / 2 - 2;
  OpenBox(top, left, 6, width, " Extract ");
  ui::WriteAt(top + 2, left + 3, Colour(1), line1);
  ui::WriteMarked(top + 3, left + 3, Colour(5), Colour(1), line2);
  ExistingFile answer = ExistingFile::kCancel;
  for (;;) {
    const ui::KeyCode key = ui::ReadKey();
    if (key == 'O' || key == 'o') {
      answer = ExistingFile::kOverwrite;
    } else if (key == 'N' || key == 'n') {
      answer = ExistingFile::kNewName;
    } else if (key != ui::kKeyEsc && key != 'C' && key != 'c') {
      continue;
    }
    break;
  }
  ui::CloseWindowNow();
  return answer;
}

std::string ExtractToFile(std::string_view archive_path, const archive::MemberEntry& member) {
  std::string bytes;
  if (const archive::Status status = ReadMemberBytes(archive_path, member, bytes); status != archive::kOk) {
    ShowArchiveProblem(status);
    return {};
  }
  const std::string folder = ExtractFolder();
  const std::string number = MemberNumber(member);
  const std::string& ext = settings::Settings.TextExt;
  std::string path;
  if (UsableName(number)) path = folder + number + (ext.empty() ? "" : "." + ext);
  if (path.empty() || path.size() > util::kMaxPath) path = AskNewName(folder, folder + "SNIPPET");
  while (!path.empty()) {
    if (path.size() > util::kMaxPath) {
      ShowProblem("ERROR : the path is too long: " + util::NameExtPart(path));
      path = AskNewName(folder, path);
      continue;
    }
    platform::FileHandle file = platform::kNoHandle;
    std::uint16_t rc = platform::CreateNewFile(path, file);
    if (rc == platform::kDosFileExists) {
      const ExistingFile answer = AskAboutExistingFile(path);
      if (answer == ExistingFile::kCancel) return {};
      if (answer == ExistingFile::kNewName) {
        path = AskNewName(folder, path);
        continue;
      }
      rc = platform::CreateFile(path, file);
    }
    if (rc == platform::kDosOk) rc = WriteBytes(file, bytes);
    if (rc != platform::kDosOk) {
      ShowProblem("ERROR : " + util::NameExtPart(path) + ". " + settings::ArchiveErrorText(rc));
      return {};
    }
    ShowNote("Extracted " + member.header.name.str() + " to " + path);
    return path;
  }
  return {};
}

bool PrintMember(std::string_view archive_path, const archive::MemberEntry& member) {
  std::string bytes;
  if (const archive::Status status = ReadMemberBytes(archive_path, member, bytes); status != archive::kOk) {
    ShowArchiveProblem(status);
    return false;
  }
  const std::string_view text = MemberText(bytes);
  // Lines end at CR; the LF of CR LF is dropped, a lone LF ends a line too.
  std::uint16_t rc = 0;
  std::size_t start = 0;
  while (rc == 0 && start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    rc = ui::PrinterWriteLine(viewer::ShownLine(std::string(text.substr(start, end - start)), false, false,
                                                platform::ScreenColumns));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  if (rc == 0) rc = ui::PrinterWrite(std::string(1, viewer::kFormFeed));
  if (rc == 0) rc = ui::FlushPrinter();
  const std::string& printer = settings::Settings.Printer;
  if (rc != 0) {
    // What did not go out is dropped, so the next print starts clean.
    ui::SelectPrinter(settings::Settings.PrinterNumber);
    ShowProblem("ERROR : printer " + printer + " is not ready");
    return false;
  }
  ShowNote("Printed " + member.header.name.str() + " on " + printer);
  return true;
}

}  // namespace zamp::browser
