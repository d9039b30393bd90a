// The member list of one archive, in the order SORT sets.
#include <algorithm>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "browser/list_screen.h"
#include "browser/member_actions.h"
#include "browser/member_order.h"
#include "browser/notices.h"
#include "browser/screens.h"
#include "settings/browser_settings.h"
#include "ui/keyboard.h"
#include "util/text_fit.h"

namespace zamp::browser {
namespace {

// The widths here, together with the blanks between columns, are the amounts SubjectWidth
// subtracts.
constexpr int kNumberWidth = 8;
constexpr int kFromWidth = 20;
constexpr int kDateWidth = 10;
constexpr char kKeySort = 'S';
constexpr char kKeyExtract = 'E';
constexpr char kKeyPrint = 'P';
constexpr char kKeyFind = 'F';
// Narrowed to char because the key switch in MemberScreen narrows PickExitKey the same way; the
// two must match for F1 to be recognised.
constexpr char kKeyHelp = static_cast<char>(ui::kKeyF1);

const std::vector<std::string_view> kHelp = {
    "Enter       View the snippet under the bar",
    "S           Next order: number, from, subject, date",
    "E           Extract the snippet to a file",
    "P           Print the snippet",
    "F           Find snippets in the collection",
    "Up, Down    Move the bar",
    "PgUp, PgDn  Page up and down",
    "Home, End   First and last snippet",
    "F1          This help",
    "Esc         Back to the archives",
};

// The subject takes what the other columns leave, one blank kept at the end.
int SubjectWidth() { return ItemWidth() - 1 - kNumberWidth - 1 - 1 - kFromWidth - 1 - kDateWidth - 1; }

// The row fills ItemWidth() exactly: the fixed columns and blanks take 43, so an item width of 78
// leaves 35 for the subject. The date goes in unfitted, since DateText already gives kDateWidth
// characters.
std::string MemberRow(const archive::MemberEntry& e) {
  return " " + util::FitLeft(ListText(MemberNumber(e)), kNumberWidth) + " " +
         util::FitLeft(ListText(e.header.Subject().view()), SubjectWidth()) + " " +
         util::FitLeft(ListText(e.header.From().view()), kFromWidth) + " " + DateText(e.header.FileDate()) + " ";
}

// Uses the widths of MemberRow in the same order, so a changed column must change in both.
std::string Heading() {
  return " " + util::FitLeft("Number", kNumberWidth) + " " + util::FitLeft("Subject", SubjectWidth()) + " " +
         util::FitLeft("From", kFromWidth) + " " + util::FitLeft("Date", kDateWidth);
}

std::string OrderNote(std::uint8_t sort_order) {
  return std::string("by ") + settings::SortName(sort_order);
}

}  // namespace

void MemberScreen(const Category& category) {
  archive::MemberList list;
  archive::ReadDirectory(category.path, list);
  // The status is copied from the shared variable and the variable put back to kOk before anything
  // else runs, so this failure is not taken for one of a later archive call.
  archive::Status status = archive::ArchiveStatus;
  archive::ArchiveStatus = archive::kOk;
  // An archive without its trailer lists the members up to its end all the
  // same; the user is told, as the category list marks it, that it is damaged.
  if (status == archive::kOk && category.kind == CategoryKind::kDamaged) status = category.status;
  if (status != archive::kOk) {
    // What could be read before the damage is still shown.
    ShowArchiveProblem(status);
    // With no member to show, the screen ends here, and the directory is freed on this path too.
    if (list.count == 0) {
      archive::FreeDirectory(list);
      return;
    }
  }
  // These pointers lead into list, so it is freed only after the loop.
  std::vector<const archive::MemberEntry*> members = OrderedMembers(list, settings::Settings.SortOrder);
  // Both live outside the loop so that the position survives the new ListScreen built in each
  // pass; selected counts from 1.
  int selected = 1;
  int first = 0;
  for (;;) {
    ListScreen screen;
    screen.title = category.name + " : " + ListText(category.title);
    screen.heading = Heading();
    screen.note = OrderNote(settings::Settings.SortOrder);
    screen.hints = " ~Enter~ View   ~S~ Sort   ~E~ Extract   ~P~ Print   ~F~ Find   ~F1~ Help   ~Esc~ Back";
    screen.keys = {kKeySort, kKeyExtract, kKeyPrint, kKeyFind, kKeyHelp};
    screen.count = static_cast<int>(members.size());
    screen.item = [&members](std::string& text, int n) {
      text = MemberRow(*members[static_cast<std::size_t>(n - 1)]);
    };
    const ShownList shown(screen, selected, first);
    if (!shown || ui::PickExitCommand == ui::kPickCancel) break;
    // Refers to the entry inside list, not to the slot in members, so it stays valid when the sort
    // below replaces the vector.
    const archive::MemberEntry& member = *members[static_cast<std::size_t>(selected - 1)];
    if (ui::PickExitCommand == ui::kPickChoose) {
      ViewMember(category.path, member);
    } else if (ui::PickExitCommand == ui::kPickKey) {
      switch (static_cast<char>(ui::PickExitKey)) {
        case kKeySort: {
          // The bar stays on the member it was on.
          settings::Settings.SortOrder = NextSortOrder(settings::Settings.SortOrder);
          members = OrderedMembers(list, settings::Settings.SortOrder);
          // Found by address in the new order: index 4 becomes selected 5.
          selected = static_cast<int>(std::find(members.begin(), members.end(), &member) - members.begin()) + 1;
          first = 0;
          break;
        }
        case kKeyExtract: ExtractToFile(category.path, member); break;
        case kKeyPrint: PrintMember(category.path, member); break;
        case kKeyFind: FindScreen(); break;
        case kKeyHelp: ShowHelp(kHelp); break;
        default: break;
      }
    }
  }
  archive::FreeDirectory(list);
}

}  // namespace zamp::browser
