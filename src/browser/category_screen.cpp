// The category list: the collection's archives with their titles and counts.
#include <string>
#include <vector>

#include "browser/list_screen.h"
#include "browser/notices.h"
#include "browser/screens.h"
#include "platform/files/dos_path.h"
#include "settings/archive_errors.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "ui/ask_with_history.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "util/file_checks.h"
#include "util/paths.h"
#include "util/text_fit.h"

namespace zamp::browser {
namespace {

using settings::Colour;

constexpr int kNameWidth = 12;
constexpr int kCountWidth = 8;
// The number of the path history, apart from the 2 that Find uses for its answers.
constexpr int kPathHistory = 1;
constexpr char kKeyDirectory = 'D';
constexpr char kKeyFind = 'F';
constexpr char kKeyHelp = static_cast<char>(ui::kKeyF1);

const std::vector<std::string_view> kHelp = {
    "Enter       Open the archive under the bar",
    "D           Another collection directory",
    "F           Find snippets in the collection",
    "Up, Down    Move the bar",
    "PgUp, PgDn  Page up and down",
    "Home, End   First and last archive",
    "F1          This help",
    "Esc         End the program",
};

// A file that is no archive or cannot be opened gets a blank column, so its count of -1 is not
// shown.
std::string CountText(const Category& c) {
  switch (c.kind) {
    case CategoryKind::kArchive: return std::to_string(c.count);
    case CategoryKind::kDamaged: return "damaged";
    default: return {};
  }
}

// For a file that cannot be opened the reason stands in the title column; a damaged archive still
// shows its title, as CountText marks the damage.
std::string TitleText(const Category& c) {
  switch (c.kind) {
    case CategoryKind::kNotArchive: return "(not a snippet archive)";
    case CategoryKind::kUnreadable:
      return "(" + settings::ArchiveErrorText(static_cast<std::uint16_t>(c.status)) + ")";
    default: return ListText(c.title);
  }
}

// The title takes what the other columns leave, one blank kept at the end.
int TitleWidth() { return ItemWidth() - 1 - kNameWidth - 2 - 1 - kCountWidth - 1; }

// The fixed parts take 1 + 12 + 2 + 1 + 8 + 1 = 25 columns and TitleWidth gives the rest, so a row
// fills ItemWidth exactly. Heading uses the same parts and must change with it.
std::string CategoryRow(const Category& c) {
  return " " + util::FitLeft(c.name, kNameWidth) + "  " + util::FitLeft(TitleText(c), TitleWidth()) + " " +
         util::FitRight(CountText(c), kCountWidth) + " ";
}

std::string Heading() {
  return " " + util::FitLeft("File", kNameWidth) + "  " + util::FitLeft("Title", TitleWidth()) + " " +
         util::FitRight("Snippets", kCountWidth) + " ";
}

// A damaged archive goes to the member list like a whole one; just the two kinds without a usable
// member list stop at a message.
void OpenCategory(const Category& c) {
  switch (c.kind) {
    case CategoryKind::kNotArchive:
      ShowNote(c.name + " is not a snippet archive");
      return;
    case CategoryKind::kUnreadable:
      ShowArchiveProblem(c.status);
      return;
    default:
      MemberScreen(c);
  }
}

}  // namespace

// Puts the user's answer into dir and returns true after Enter; after another key dir is
// unchanged. True does not mean that the directory exists or holds archives: the caller checks
// that with HoldsCollection.
bool AskCollectionDir(std::string& dir) {
  std::uint8_t key = 0;
  std::string answer = dir;
  ui::AskWithHistory(answer, " ZAMP Collection ", " ZAMP Files Path : ", Colour(1), Colour(7), Colour(5),
                     ui::kClassUpper, kPathHistory, key, util::kMaxPath);
  if (key != ui::kKeyEnter) return false;
  // Stripped before the directory test, so that blanks around the path do not make it fail. An
  // answer that is no directory is handed back as typed, and the caller's message can name it.
  answer = util::StripBoth(answer);
  // A directory is kept as its full DOS path ("/home/alice/zamp" is
  // C:\HOME\ALICE\ZAMP\), and one whose name holds a dot (snippets.v3)
  // stays that directory.
  dir = util::PathIsDirectory(answer) ? util::EnsureBackslash(platform::ExpandPath(answer)) : answer;
  return true;
}

void CategoryScreen() {
  std::vector<Category> categories = ReadCollection(settings::Settings.ZampDir);
  // The bar (from 1) and the scroll position live outside the loop, so the list comes back where
  // it was after an archive, the help or a search.
  int selected = 1;
  int first = 0;
  for (;;) {
    // The screen is described anew on each pass, as the directory, the number of files and the
    // rows change when another collection is chosen.
    ListScreen screen;
    screen.title = settings::Settings.ZampDir;
    screen.heading = Heading();
    screen.note = std::to_string(categories.size()) + " files";
    screen.hints = " ~Enter~ Open   ~D~ Directory   ~F~ Find   ~F1~ Help   ~Esc~ Quit";
    screen.keys = {kKeyDirectory, kKeyFind, kKeyHelp};
    screen.count = static_cast<int>(categories.size());
    // The list counts its items from 1, the vector from 0. The capture is by reference, so the
    // rows come from the current categories.
    screen.item = [&categories](std::string& text, int n) {
      text = CategoryRow(categories[static_cast<std::size_t>(n - 1)]);
    };
    const ShownList shown(screen, selected, first);
    if (!shown) return;
    if (ui::PickExitCommand == ui::kPickCancel) return;
    if (ui::PickExitCommand == ui::kPickChoose) {
      OpenCategory(categories[static_cast<std::size_t>(selected - 1)]);
    } else if (ui::PickExitCommand == ui::kPickKey) {
      // Cast to char as kKeyHelp is, so that the F1 code compares equal whatever the sign of char.
      switch (static_cast<char>(ui::PickExitKey)) {
        case kKeyDirectory: {
          std::string dir = settings::Settings.ZampDir;
          if (!AskCollectionDir(dir)) break;
          // Checked before the setting is touched: after a wrong answer the old collection stays
          // in force and its list is shown again.
          if (!HoldsCollection(dir)) {
            ShowProblem(NoCollectionText(dir));
            break;
          }
          // AskCollectionDir adds the backslash just to what it found to be a directory, so it is
          // ensured here for the other answers.
          settings::Settings.ZampDir = util::EnsureBackslash(dir);
          categories = ReadCollection(settings::Settings.ZampDir);
          // The old positions belong to the old list and could lie past the end of a shorter new
          // one.
          selected = 1;
          first = 0;
          break;
        }
        case kKeyFind: FindScreen(); break;
        case kKeyHelp: ShowHelp(kHelp); break;
        default: break;
      }
    }
  }
}

}  // namespace zamp::browser
