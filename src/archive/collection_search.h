#pragma once
// Finding snippets in a collection: every member of a set of archives whose
// header fields, or whose text, match a query.
//
// A query holds up to four selectors, all of which a member must meet:
//   key      the member's Key equals it
//   subject  a substring of the Subject          (case-insensitive)
//   from     a substring of From, the author      (case-insensitive)
//   text     a substring of the member's text, as it is loaded for viewing:
//            the decoded bytes up to the first Ctrl-Z (case-insensitive)
// Case is folded as UpperChar folds it (code page 437: a-z and the accented
// letters). Texts are code page 437 bytes, as the header fields are. A query
// without text reads member headers only and never decodes; with text, the
// header selectors are checked first and only the members they pass are
// decoded, whole, so that a CRC failure is seen.
//
// SearchArchives reports through a SearchReport, on the calling thread only
// and in a stable order: archive by archive in the order given, members in
// file order, whatever the number of threads. The archives are read by
// worker threads (one per processor, at most one per archive), each through
// its own ReadOnlyFile, a 256 KB window and its own codec memory; results
// wait in a bounded queue, so memory stays bounded however large the
// collection or the number of matches. The archive module's open archive,
// ArchiveStatus and the memory budget are neither used nor changed.
//
// Damage never stops the search: a file that is no archive, a header that
// fails its checks (the rest of that archive cannot be reached), a member
// whose data fails its CRC or has an unknown method is reported through
// OnDamage, and the search goes on with what can still be read.
//
// Cancelling: the caller sets the flag it passed (an Esc seen in
// OnProgress, for instance); the search stops within a member's time, reports
// nothing more, and returns with `cancelled` set. OnProgress comes after
// every archive and at least every 100 ms while the workers are busy, so a
// caller can watch its keyboard there.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/member_header.h"
#include "archive/status.h"

namespace zamp::archive {

struct SearchQuery {
  std::optional<std::uint32_t> key;
  std::string subject;  // empty: any subject
  std::string from;     // empty: any author
  std::string text;     // empty: the text is not looked at

  bool ReadsText() const { return !text.empty(); }
  // No selector at all: every member matches.
  bool SelectsAll() const { return !key && subject.empty() && from.empty() && text.empty(); }
};

// One matching member. The views live until the call returns.
struct SearchMatch {
  std::size_t archive_index = 0;  // into the list SearchArchives was given
  std::string_view archive;       // that list's entry
  const MemberHeader* header = nullptr;  // the whole header (date, sizes, ...)
  std::string_view member;        // header->name
  std::uint32_t key = 0;
  std::string_view subject;       // code page 437
  std::string_view from;
  std::uint32_t data_pos = 0;     // file offset of the member's data
};

// Something that could not be read. `member` is empty when the archive as a
// whole is meant (not opened, no archive, or a header that failed its
// checks, whose name cannot be trusted).
struct SearchDamage {
  std::size_t archive_index = 0;
  std::string_view archive;
  std::string_view member;
  Status status = kOk;  // a DOS error code, 9964, 9965, 19960 or 19962
};

class SearchReport {
 public:
  virtual ~SearchReport() = default;
  virtual void OnMatch(const SearchMatch& match) = 0;
  virtual void OnDamage(const SearchDamage& /*damage*/) {}
  // `done` archives of `total` are through.
  virtual void OnProgress(std::size_t /*done*/, std::size_t /*total*/) {}
};

struct SearchSummary {
  std::size_t archives = 0;  // archives searched to their end
  std::size_t members = 0;   // member headers read
  std::size_t decoded = 0;   // members decoded for the text
  std::size_t matches = 0;
  std::size_t damaged = 0;   // OnDamage calls
  bool cancelled = false;
};

// Searches the archives (DOS paths, resolved on the calling thread). Threads:
// 0 for one per processor (std::thread::hardware_concurrency); never more
// than there are archives.
SearchSummary SearchArchives(const std::vector<std::string>& archives, const SearchQuery& query,
                             SearchReport& report, const std::atomic<bool>* cancel = nullptr,
                             unsigned threads = 0);

// A collection folder's archive files: every *.ZMP file in the DOS directory
// `dir`, in order of their DOS names. Non-archives among them are left to the
// search, which reports them. Status 0, 3 when the directory does not exist,
// 5 when it cannot be read (no *.ZMP file at all is 0 with an empty list).
struct CollectionFile {
  std::string dos_path;   // dir and name, as SearchArchives takes it
  std::string name;       // the DOS name, "CRC.ZMP"
  std::string host_name;  // the name as it stands on disk, "crc.zmp"
};
Status ListCollection(std::string_view dir, std::vector<CollectionFile>& files);

}  // namespace zamp::archive
