// libFuzzer target: the input is an archive file of a collection, searched
// by the collection search. Checked besides crashes, sanitizer reports,
// leaks and hangs:
// - a search without selectors (headers only) reports exactly the members
//   the archive module's ReadDirectory lists, in its order, then the damage
//   that stopped the directory (9964) or the file's (9965) as the module
//   reports it;
// - a text search reports members of that list only, in its order, each once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/collection_search.h"
#include "fuzz_support.h"

namespace {

struct Event {
  bool damage;
  std::string member;
  zamp::archive::Status status;
};

class Collect : public zamp::archive::SearchReport {
 public:
  void OnMatch(const zamp::archive::SearchMatch& m) override { events.push_back({false, std::string(m.member), 0}); }
  void OnDamage(const zamp::archive::SearchDamage& d) override {
    events.push_back({true, std::string(d.member), d.status});
  }
  std::vector<Event> events;
};

void Check(bool holds, const char* what) {
  if (!holds) zamp::fuzzing::Fail("collection_search_fuzz", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!zamp::fuzzing::WriteHostFile(zamp::fuzzing::DriveFolder("search") + "/FUZZ.ZMP", data, size)) return 0;

  using namespace zamp::archive;
  const std::vector<std::string> archives = {"C:\\FUZZ.ZMP"};
  MemberList list;
  ReadDirectory(archives[0], list);
  const Status listed = ArchiveStatus;
  std::vector<std::string> names;
  for (const MemberEntry* e = list.first; e; e = e->next) names.push_back(e->header.name.str());
  FreeDirectory(list);

  Collect all;
  const SearchSummary s = SearchArchives(archives, SearchQuery{}, all, nullptr, 2);
  Check(s.decoded == 0 && !s.cancelled && s.archives == 1, "a headers-only search decoded or stopped");
  std::size_t i = 0;
  for (; i < all.events.size() && !all.events[i].damage; ++i) {
    Check(i < names.size() && all.events[i].member == names[i], "a member the directory does not list there");
  }
  Check(i == names.size(), "a member the directory lists is missing");
  const bool empty_archive = size == 130 && data[0] == kEndMarker;  // EndMarker and trailer alone
  if (listed == kBadFormat || (listed == kNotAnArchive && !empty_archive)) {
    Check(all.events.size() == i + 1 && all.events[i].member.empty() && all.events[i].status == listed,
          "not the damage the directory stops at");
  } else if (listed == kOk || listed == kNoMembers || empty_archive) {
    Check(all.events.size() == i, "damage where the directory reads to its end");
  }

  SearchQuery text;
  text.text = "e";
  Collect found;
  SearchArchives(archives, text, found, nullptr, 1);
  std::size_t next = 0;  // the next list entry a member event may name
  for (const Event& e : found.events) {
    if (e.damage && e.member.empty()) continue;
    while (next < names.size() && names[next] != e.member) ++next;
    Check(next < names.size(), "a text match out of the directory's order");
    ++next;
  }
  return 0;
}
