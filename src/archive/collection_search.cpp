#include "archive/collection_search.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "archive/collection_scan.h"
#include "platform/files/dos_files.h"
#include "util/paths.h"

namespace zamp::archive {

namespace {

// Events an archive's worker may hold before it waits for the caller to
// take them: bounds memory whatever the number of matches.
constexpr std::size_t kMaxPendingEvents = 1024;
// How often the caller hears of progress while the workers are busy.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

struct Slot {
  std::deque<ScanEvent> events;
  bool complete = false;
  ScanCounts counts;
};

// The state the workers and the calling thread share, under `mutex`.
// Archives are taken in order and only within `window` of the one being
// reported (`head`), so at most `window` archives' events wait at a time.
class SearchShared {
 public:
  SearchShared(std::size_t archives, std::size_t window) : slots_(archives), window_(window) {}

  // The next archive for a worker, or false when there is none or the search stops.
  bool Claim(std::size_t& index) {
    std::unique_lock lock(mutex_);
    work_cv_.wait(lock, [&] { return stop_ || next_ >= slots_.size() || next_ < head_ + window_; });
    if (stop_ || next_ >= slots_.size()) return false;
    index = next_++;
    return true;
  }

  bool Push(std::size_t index, ScanEvent&& event) {
    std::unique_lock lock(mutex_);
    work_cv_.wait(lock, [&] { return stop_ || slots_[index].events.size() < kMaxPendingEvents; });
    if (stop_) return false;
    slots_[index].events.push_back(std::move(event));
    if (index == head_) main_cv_.notify_one();
    return true;
  }

  void Complete(std::size_t index, const ScanCounts& counts) {
    std::lock_guard lock(mutex_);
    slots_[index].complete = true;
    slots_[index].counts = counts;
    if (index == head_) main_cv_.notify_one();
  }

  // For the calling thread: waits up to `timeout` for the head archive's
  // events; moves them to `out`. True when that archive is through (head
  // then moves on, `counts` gets its figures).
  bool TakeHead(std::chrono::milliseconds timeout, std::deque<ScanEvent>& out, ScanCounts& counts) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[head_];
    main_cv_.wait_for(lock, timeout, [&] { return stop_ || slot.complete || !slot.events.empty(); });
    out.swap(slot.events);
    const bool complete = slot.complete && slot.events.empty();
    if (complete) {
      counts = slot.counts;
      slot = Slot{};
      ++head_;
    }
    work_cv_.notify_all();
    return complete;
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
    work_cv_.notify_all();
    main_cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable work_cv_;  // workers: an archive may be claimed, an event pushed
  std::condition_variable main_cv_;  // the caller: the head archive has news
  std::vector<Slot> slots_;
  std::size_t window_;
  std::size_t head_ = 0;
  std::size_t next_ = 0;
  bool stop_ = false;
};

class SlotSink : public ScanSink {
 public:
  SlotSink(SearchShared& shared, std::size_t index) : shared_(shared), index_(index) {}
  bool Emit(ScanEvent&& event) override { return shared_.Push(index_, std::move(event)); }

 private:
  SearchShared& shared_;
  std::size_t index_;
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

SearchSummary SearchArchives(const std::vector<std::string>& archives, const SearchQuery& query,
                             SearchReport& report, const std::atomic<bool>* cancel, unsigned threads) {
  SearchSummary summary;
  const std::size_t n = archives.size();
  if (n == 0) return summary;
  // Names are resolved here, on the caller's thread: the name lookup of the
  // file layer belongs to it.
  std::vector<std::string> host(n);
  std::vector<Status> resolved(n, kOk);
  for (std::size_t i = 0; i < n; ++i) resolved[i] = platform::HostPathOf(archives[i], host[i]);

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min<std::size_t>(threads, n);
  SearchShared shared(n, 2 * workers);
  const auto deliver = [&](std::size_t index, const ScanEvent& e) {
    const std::string_view name = e.header.name.view();
    if (e.damage) {
      ++summary.damaged;
      report.OnDamage({index, archives[index], e.whole_archive ? std::string_view{} : name, e.status});
    } else {
      ++summary.matches;
      report.OnMatch({index, archives[index], &e.header, name, e.header.Key(), e.header.Subject().view(),
                      e.header.From().view(), e.data_pos});
    }
  };
  const auto count = [&](const ScanCounts& counts) {
    ++summary.archives;
    summary.members += counts.members;
    summary.decoded += counts.decoded;
  };

  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (std::size_t w = 0; w < workers; ++w) {
    try {
      pool.emplace_back([&] {
        ArchiveScanner scanner(query);
        std::size_t index = 0;
        while (shared.Claim(index)) {
          SlotSink sink(shared, index);
          shared.Complete(index, scanner.Scan(host[index], resolved[index], sink, cancel));
        }
      });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: those started do the work
    }
  }
  if (pool.empty()) {
    // Not even one thread: the archives are searched here, one after another.
    class DirectSink : public ScanSink {
     public:
      DirectSink(const std::function<void(const ScanEvent&)>& to, const std::atomic<bool>* stop)
          : to_(to), stop_(stop) {}
      bool Emit(ScanEvent&& event) override {
        if (Cancelled(stop_)) return false;
        to_(event);
        return true;
      }

     private:
      const std::function<void(const ScanEvent&)>& to_;
      const std::atomic<bool>* stop_;
    };
    ArchiveScanner scanner(query);
    for (std::size_t i = 0; i < n && !Cancelled(cancel); ++i) {
      const std::function<void(const ScanEvent&)> to = [&](const ScanEvent& e) { deliver(i, e); };
      DirectSink sink(to, cancel);
      const ScanCounts counts = scanner.Scan(host[i], resolved[i], sink, cancel);
      if (Cancelled(cancel)) break;
      count(counts);
      report.OnProgress(i + 1, n);
    }
    summary.cancelled = Cancelled(cancel);
    return summary;
  }

  auto last_progress = std::chrono::steady_clock::now();
  std::deque<ScanEvent> events;
  for (std::size_t head = 0; head < n && !summary.cancelled;) {
    ScanCounts counts;
    const bool complete = shared.TakeHead(kProgressEvery, events, counts);
    for (const ScanEvent& e : events) {
      if (Cancelled(cancel)) break;
      deliver(head, e);
    }
    events.clear();
    if (complete) {
      ++head;
      count(counts);
    }
    const auto now = std::chrono::steady_clock::now();
    if (complete || now - last_progress >= kProgressEvery) {
      report.OnProgress(head, n);
      last_progress = now;
    }
    summary.cancelled = Cancelled(cancel);
  }
  shared.Stop();
  for (std::thread& t : pool) t.join();
  return summary;
}

Status ListCollection(std::string_view dir, std::vector<CollectionFile>& files) {
  files.clear();
  std::string base(dir);
  if (!base.empty() && base.back() != '\\' && base.back() != '/' && base.back() != ':') base += '\\';
  platform::FindRecord record;
  Status s = platform::FindFirst(base + "*.ZMP", 0, record);
  for (; s == kOk; s = platform::FindNext(record)) {
    files.push_back({base + record.name, record.name, record.host_name});
  }
  std::sort(files.begin(), files.end(),
            [](const CollectionFile& a, const CollectionFile& b) { return a.name < b.name; });
  // 2 and 18: no (more) archive files; 3 and 5 are the directory's own failure.
  return s == platform::kDosFileNotFound || s == platform::kDosNoMoreFiles ? kOk : s;
}

}  // namespace zamp::archive
