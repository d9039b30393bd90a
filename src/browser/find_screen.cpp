// Find: a search of the whole collection by text, subject, author or key
// with the collection search of the archive subsystem, its matches in a list.
#include <atomic>
#include <string>
#include <vector>

#include "archive/collection_search.h"
#include "browser/list_screen.h"
#include "browser/member_actions.h"
#include "browser/member_order.h"
#include "browser/notices.h"
#include "browser/screens.h"
#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "ui/ask_with_history.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/pick_list.h"
#include "ui/progress_bar.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"
#include "util/paths.h"
#include "util/text_fit.h"

namespace zamp::browser {
namespace {

using settings::Colour;

constexpr int kArchiveWidth = 12;
constexpr int kNumberWidth = 8;
constexpr int kFromWidth = 16;
constexpr int kFindHistory = 2;
constexpr int kBarWidth = 64;

// The values are the row numbers of AskField's list, from 1, and are cast to and from them; the
// order must stay that of kItems and of the key string TSAK.
enum class FindBy { kText = 1, kSubject, kFrom, kKey };

// One match, kept after the search: enough to read the member again.
struct Found {
  std::string archive_path;
  std::string archive_name;
  // OnMatch fills in the header and the data position, no more.
  archive::MemberEntry entry;
};

// The field to search, from a small pick list: false after Esc.
bool AskField(FindBy& by) {
  static const char* const kItems[] = {" ~T~ext of the snippets ", " ~S~ubject ", " ~A~uthor ", " ~K~ey "};
  const int width = 28;
  const int height = 6;
  // Centres the box, counting columns and rows from 1. On a screen of 80 by 25 the left column is
  // (80 - 28) / 2 + 1 = 27 and the top row (25 - 6) / 2 + 1 = 10, so the box spans columns 27 to
  // 54 and rows 10 to 15.
  const int left = (platform::ScreenColumns - width) / 2 + 1;
  const int top = (platform::ScreenRows - height) / 2 + 1;
  const ui::PickColours colours = ListColours();
  // The bar starts on the field passed in, which is the one chosen last time.
  int selected = static_cast<int>(by);
  const ui::PickExtras extras{"TSAK", nullptr};
  const auto item = [](std::string& text, int n) { text = kItems[n - 1]; };
  ui::PickList(item, 4, left, top, left + width - 1, top + height - 1, colours, " Find by ", kBoxShadow,
               kBoxFrameStyle, selected, extras);
  if (ui::PickExitCommand == ui::kPickKey) {
    // The place of the letter in the key string is its row less one: A is at 2, which gives 3, the
    // author.
    selected = static_cast<int>(std::string_view("TSAK").find(static_cast<char>(ui::PickExitKey))) + 1;
  } else if (ui::PickExitCommand != ui::kPickChoose) {
    // The caller's field is not touched, so the next search starts on it again.
    return false;
  }
  by = static_cast<FindBy>(selected);
  return true;
}

// A key as typed: 1 to 8 hexadecimal digits, "0x" or "$" may lead.
bool ParseKey(std::string_view text, std::uint32_t& key) {
  if (text.substr(0, 2) == "0X" || text.substr(0, 2) == "0x") text.remove_prefix(2);
  if (text.substr(0, 1) == "$") text.remove_prefix(1);
  // Counted after the prefix is gone. Eight digits of 4 bits fill the 32 bits of the key exactly,
  // so the shifts below lose nothing.
  if (text.empty() || text.size() > 8) return false;
  key = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    // The key may hold the digits read so far when this returns false, so it is of use after true
    // alone.
    if (digit < 0) return false;
    // Each digit moves the earlier ones up by 4 bits: 1F gives 1, then 1 * 16 + 15 = 31.
    key = key << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

const char* FieldLabel(FindBy by) {
  switch (by) {
    case FindBy::kSubject: return " Subject : ";
    case FindBy::kFrom: return " Author : ";
    case FindBy::kKey: return " Key : ";
    default: return " Text : ";
  }
}

// Collects the matches and shows the progress; Esc sets the cancel flag.
class FindProgress : public archive::SearchReport {
 public:
  // Keeps references to the match list and the cancel flag, so both must outlive this object;
  // FindScreen holds all three as locals.
  FindProgress(std::vector<Found>& found, std::atomic<bool>& cancel, int row, int col)
      : found_(found), cancel_(cancel), row_(row), col_(col) {}
  void OnMatch(const archive::SearchMatch& m) override {
    // The header and the path are copied, so that the entry does not depend on the match once this
    // call returns; the list of matches is shown after the search is over.
    Found f;
    f.archive_path = std::string(m.archive);
    f.archive_name = util::NameExtPart(m.archive);
    f.entry.header = *m.header;
    f.entry.data_pos = m.data_pos;
    found_.push_back(std::move(f));
  }
  // A file that is no archive at all is not damage; the category list shows it as such.
  void OnDamage(const archive::SearchDamage& d) override {
    if (d.status != archive::kNotAnArchive) ++damaged_;
  }
  void OnProgress(std::size_t done, std::size_t total) override {
    int percent = 0;
    ui::DrawProgress(row_, col_, kBarWidth, Colour(1), static_cast<std::int32_t>(done),
                     static_cast<std::int32_t>(total), percent);
    // The count goes on the row above the bar, so the row given to the constructor must leave one
    // free inside the window.
    ui::WriteAt(row_ - 1, col_, Colour(1),
                util::FitLeft(std::to_string(found_.size()) + " found", kBarWidth));
    // Takes all the waiting keys, so that an Esc behind other keys is seen in the same call. The
    // other keys are dropped and do not reach the list that follows.
    while (ui::KeyWaiting()) {
      // Sets no more than the flag; SearchArchives was given its address, and the matches found so
      // far are kept.
      if (ui::GetKey() == ui::kKeyEsc) cancel_ = true;
    }
  }
  int damaged() const { return damaged_; }

 private:
  std::vector<Found>& found_;
  std::atomic<bool>& cancel_;
  int row_;
  int col_;
  int damaged_ = 0;
};

// The subject takes what the other columns leave.
int SubjectWidth() { return ItemWidth() - 1 - kArchiveWidth - 1 - kNumberWidth - 1 - 1 - kFromWidth; }

// The fixed parts take 1 + 12 + 1 + 8 + 1 + 1 + 16 = 40 columns and SubjectWidth gives the rest,
// so a row fills ItemWidth exactly. FoundHeading follows the same layout.
std::string FoundRow(const Found& f) {
  return " " + util::FitLeft(f.archive_name, kArchiveWidth) + " " +
         util::FitLeft(ListText(MemberNumber(f.entry)), kNumberWidth) + " " +
         util::FitLeft(ListText(f.entry.header.Subject().view()), SubjectWidth()) + " " +
         util::FitLeft(ListText(f.entry.header.From().view()), kFromWidth);
}

std::string FoundHeading() {
  return " " + util::FitLeft("Archive", kArchiveWidth) + " " + util::FitLeft("Number", kNumberWidth) + " " +
         util::FitLeft("Subject", SubjectWidth()) + " " + util::FitLeft("From", kFromWidth);
}

const std::vector<std::string_view> kHelp = {
    "Enter       View the snippet under the bar",
    "E           Extract the snippet to a file",
    "P           Print the snippet",
    "Up, Down    Move the bar",
    "PgUp, PgDn  Page up and down",
    "F1          This help",
    "Esc         Back",
};

// Shows the matches until Esc, each action coming back to the same row. The matches hold no text
// of the snippets: viewing, extracting and printing are given the archive's path and the entry.
void ShowFound(std::vector<Found>& found, const std::string& what, bool cancelled, int damaged) {
  int selected = 1;
  int first = 0;
  for (;;) {
    ListScreen screen;
    screen.title = "Found: " + what;
    screen.heading = FoundHeading();
    // The later parts appear just when they apply, as in: 12 found, stopped, 1 damaged.
    screen.note = std::to_string(found.size()) + " found" + (cancelled ? ", stopped" : "") +
                  (damaged > 0 ? ", " + std::to_string(damaged) + " damaged" : "");
    screen.hints = " ~Enter~ View   ~E~ Extract   ~P~ Print   ~F1~ Help   ~Esc~ Back";
    screen.keys = {'E', 'P', static_cast<char>(ui::kKeyF1)};
    screen.count = static_cast<int>(found.size());
    screen.item = [&found](std::string& text, int n) { text = FoundRow(found[static_cast<std::size_t>(n - 1)]); };
    const ShownList shown(screen, selected, first);
    if (!shown || ui::PickExitCommand == ui::kPickCancel) return;
    // The reference holds through the pass, as nothing in this loop adds or removes matches.
    const Found& f = found[static_cast<std::size_t>(selected - 1)];
    if (ui::PickExitCommand == ui::kPickChoose) {
      ViewMember(f.archive_path, f.entry);
    } else if (ui::PickExitCommand == ui::kPickKey) {
      switch (ui::PickExitKey) {
        case 'E': ExtractToFile(f.archive_path, f.entry); break;
        case 'P': PrintMember(f.archive_path, f.entry); break;
        case ui::kKeyF1: ShowHelp(kHelp); break;
        default: break;
      }
    }
  }
}

}  // namespace

// Asks for the field and the text, searches the whole collection under a progress window and shows
// the matches. The answers are checked and the files listed before the window opens, so an early
// return has no window to close.
void FindScreen() {
  // Static, so that the next search offers the last field and text again.
  static FindBy by = FindBy::kText;
  static std::string answer;
  if (!AskField(by)) return;
  std::uint8_t key = 0;
  // The length limit is that of a subject, whichever field is searched.
  ui::AskWithHistory(answer, " Find ", FieldLabel(by), Colour(1), Colour(7), Colour(5), ui::kClassAny,
                     kFindHistory, key, archive::SubjectText::kCapacity);
  // With an empty answer turned away here, the query below has one criterion set.
  if (key != ui::kKeyEnter || answer.empty()) return;

  // Just the chosen field is filled in; the others keep their defaults.
  archive::SearchQuery query;
  switch (by) {
    case FindBy::kSubject: query.subject = answer; break;
    case FindBy::kFrom: query.from = answer; break;
    case FindBy::kKey: {
      std::uint32_t k = 0;
      // The answer is kept after a bad key, so the user can correct it at the next search.
      if (!ParseKey(answer, k)) {
        ShowProblem("ERROR : a key is 1 to 8 hexadecimal digits");
        return;
      }
      query.key = k;
      break;
    }
    default: query.text = answer; break;
  }
  std::vector<archive::CollectionFile> files;
  if (const archive::Status s = archive::ListCollection(settings::Settings.ZampDir, files); s != archive::kOk) {
    ShowArchiveProblem(s);
    return;
  }
  std::vector<std::string> paths;
  for (const archive::CollectionFile& f : files) paths.push_back(f.dos_path);

  // The progress window: the count found above the bar, its scale below.
  const int width = kBarWidth + 6;
  // The box is 64 + 6 = 70 columns wide. On 80 columns it starts at 6 and ends at 75, and the bar,
  // 3 further in, covers 9 to 72, with 3 columns left on either side.
  const int left = (platform::ScreenColumns - width) / 2 + 1;
  const int top = platform::ScreenRows / 2 - 3;
  OpenBox(top, left, 7, width, " Finding " + answer + " ");
  ui::WriteWindowTitle(ui::kBorderBottom, ui::kAlignCentre, Colour(5), " Esc stops ");
  std::vector<Found> found;
  std::atomic<bool> cancel{false};
  FindProgress progress(found, cancel, top + 3, left + 3);
  // Draws the empty bar and a count of 0 at once, before the search makes its first report.
  progress.OnProgress(0, paths.size());
  const archive::SearchSummary summary = archive::SearchArchives(paths, query, progress, &cancel);
  // Closed before the note or the list, so neither is drawn over the progress window.
  ui::CloseWindowNow();
  // A stopped search that has matches goes on to the list, which says that it was stopped; this
  // note is for one without.
  if (found.empty()) {
    ShowNote(summary.cancelled ? "Stopped; nothing found" : "Nothing found for " + answer);
    return;
  }
  ShowFound(found, answer, summary.cancelled, progress.damaged());
}

}  // namespace zamp::browser
