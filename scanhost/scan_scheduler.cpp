// RunScan: a pool of worker threads taking (address, plug-in) tasks in
// address order through one gate that paces the starts, and an ordered
// hand-back of finished addresses.
#include "scanhost/scan_scheduler.h"

#include <arpa/inet.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "scanhost/crash_report.h"

namespace {

using Clock = std::chrono::steady_clock;

// One address in flight: its column texts and the calls still to come back.
struct Slot {
  std::vector<std::string> texts;
  size_t remaining = 0;
};

// A recent start that holds a pace token until it returns or grows old.
struct PaceToken {
  Clock::time_point expires;
  uint64_t task;
  bool returned;
};

// Answers slower than this are full waits, not answers.
constexpr std::chrono::seconds kAnswerBound{1};

// The pace of one column: its tokens, oldest first.
struct ColumnPace {
  std::deque<PaceToken> tokens;
  size_t held = 0;
  Clock::time_point firstStart{};  // the column's first call
  Clock::time_point lastReturn{};  // when a call of the column last answered
  bool lateAnswers = false;        // some answer came after its start stopped counting
  // The longest answer time of this second and of the one before it.
  Clock::time_point secondStart{};
  Clock::duration slowest{};
  Clock::duration slowestBefore{};
};

// errno values after a Scan that mean the call lacked a local resource,
// whatever the column then shows.
bool IsLocalShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

class ScanRun {
 public:
  ScanRun(const AddressSet& addresses, const std::vector<ScanColumn>& columns,
          const ScanSettings& settings, size_t window, const std::atomic<bool>& stop)
      : addresses_(addresses),
        columns_(columns),
        settings_(settings),
        columnCount_(columns.size()),
        window_(window),
        totalTasks_(addresses.Count() * columns.size()),
        stop_(stop),
        slots_(window),
        pace_(columns.size()),
        localFailures_(columns.size(), 0),
        localErrors_(columns.size(), 0) {}

  ScanSummary Run(size_t threads, const RowHandler& onRow, const ProgressHandler& onProgress);

 private:
  static void* WorkerEntry(void* run) {
    static_cast<ScanRun*>(run)->Work();
    return nullptr;
  }
  void Work();
  void WaitAtGate(std::unique_lock<std::mutex>& lock);
  Clock::time_point ReadyAt(Clock::time_point now);
  void ReturnToken(ColumnPace& pace, uint64_t task);
  Clock::duration PaceAge(const ColumnPace& pace, Clock::time_point now) const;
  size_t StartWorkers(size_t threads, int* error);
  bool Stopping() const { return stopping_ || stop_.load(); }
  bool TasksLeft() const { return nextTask_ < totalTasks_; }
  // Addresses whose first task has been taken (lock held).
  uint64_t Started() const { return (nextTask_ + columnCount_ - 1) / columnCount_; }
  bool HasRoom() const { return nextTask_ / columnCount_ < head_ + window_; }
  void Emit(uint64_t index, std::unique_lock<std::mutex>& lock, const RowHandler& onRow);

  const AddressSet& addresses_;
  const std::vector<ScanColumn> columns_;
  const ScanSettings settings_;
  const uint64_t columnCount_;
  const uint64_t window_;
  const uint64_t totalTasks_;
  const std::atomic<bool>& stop_;

  std::mutex mutex_;
  // Workers queue here for the gate; the one at the gate waits on gate_ for
  // room, descriptors and the pace, so only one thread ever sleeps on a clock.
  std::condition_variable queue_;
  std::condition_variable gate_;
  std::condition_variable rowReady_;  // the caller waits here for the next row
  bool gateTaken_ = false;
  std::vector<Slot> slots_;
  uint64_t nextTask_ = 0;  // task = address index * columns + plug-in index
  uint64_t head_ = 0;      // the first address not yet handed back
  uint64_t doneAddresses_ = 0;
  uint64_t descriptorsHeld_ = 0;
  std::vector<ColumnPace> pace_;
  Clock::time_point nextStart_{};  // --rate: the earliest next start
  size_t active_ = 0;              // workers still running
  bool stopping_ = false;
  uint64_t rows_ = 0;
  std::vector<uint64_t> localFailures_;
  std::vector<int> localErrors_;
  std::vector<pthread_t> workers_;
};

// When the next task may start: now or earlier when it may, a time when
// only the pace holds it back, max() when it waits for a call to return or
// for an address to be handed back.
Clock::time_point ScanRun::ReadyAt(Clock::time_point now) {
  if (!HasRoom()) return Clock::time_point::max();
  const size_t next = static_cast<size_t>(nextTask_ % columnCount_);
  const ScanColumn& column = columns_[next];
  if (settings_.descriptors != 0 && descriptorsHeld_ > 0 &&
      descriptorsHeld_ + column.descriptors > settings_.descriptors)
    return Clock::time_point::max();
  Clock::time_point ready = now;
  if (settings_.paceBurst != 0) {
    ColumnPace& pace = pace_[next];
    while (!pace.tokens.empty() &&
           (pace.tokens.front().returned || pace.tokens.front().expires <= now)) {
      if (!pace.tokens.front().returned) --pace.held;
      pace.tokens.pop_front();
    }
    if (pace.held >= settings_.paceBurst) {
      // The oldest token still held is the first to expire.
      for (const PaceToken& token : pace.tokens)
        if (!token.returned) {
          ready = std::max(ready, token.expires);
          break;
        }
    }
  }
  if (settings_.rate > 0) ready = std::max(ready, nextStart_);
  return ready;
}

Clock::duration ScanRun::PaceAge(const ColumnPace& pace, Clock::time_point now) const {
  const Clock::duration base = settings_.paceAge;
  const Clock::duration most = std::max<Clock::duration>(base, settings_.paceAnsweringAge);
  // Answers that came after their start had stopped counting: the peer was
  // slower than we thought, so its queue gets the longest age from now on.
  if (pace.lateAnswers) return most;
  if (pace.lastReturn == Clock::time_point{}) {
    // Nothing has answered yet: the first burst is held longer (a cold or
    // busy agent answers late), then each further one half as long, down to
    // the silent column's age.
    Clock::duration age = std::max<Clock::duration>(base, kPaceFirstAge);
    if (pace.firstStart == Clock::time_point{}) return age;
    for (Clock::time_point end = pace.firstStart + age; now >= end && age > base; end += age)
      age = std::max<Clock::duration>(base, age / 2);
    return age;
  }
  if (now - pace.lastReturn >= kAnswerBound) return base;
  // Answers come: a start stays counted until four times the slowest
  // recent answer, so that a queue that is being served is not added to,
  // while quick answers (ARP on a LAN) keep silent addresses starting fast.
  const Clock::duration slowest = std::max(pace.slowest, pace.slowestBefore);
  return std::clamp<Clock::duration>(4 * slowest, base, most);
}

// Notes a call of the column that started at `started`, was counted until
// `counted` and returned at `now`.
void NoteReturn(ColumnPace& pace, Clock::time_point started, Clock::time_point counted,
                Clock::time_point now) {
  const Clock::duration took = now - started;
  if (took >= kAnswerBound) return;  // a full wait is no answer
  if (now > counted) pace.lateAnswers = true;
  pace.lastReturn = now;
  if (now - pace.secondStart >= std::chrono::seconds(1)) {
    pace.slowestBefore =
        now - pace.secondStart < std::chrono::seconds(2) ? pace.slowest : Clock::duration{};
    pace.slowest = Clock::duration{};
    pace.secondStart = now;
  }
  pace.slowest = std::max(pace.slowest, took);
}

void ScanRun::ReturnToken(ColumnPace& pace, uint64_t task) {
  // Searched from the newest: a call that returns quickly is near the back.
  for (auto token = pace.tokens.rbegin(); token != pace.tokens.rend(); ++token)
    if (token->task == task) {
      if (!token->returned) {
        token->returned = true;
        --pace.held;
      }
      return;
    }
}

void ScanRun::WaitAtGate(std::unique_lock<std::mutex>& lock) {
  while (!Stopping() && gateTaken_) queue_.wait(lock);
  if (Stopping() || !TasksLeft()) return;
  gateTaken_ = true;
  for (;;) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point ready = ReadyAt(now);
    if (ready <= now || Stopping()) break;
    if (ready == Clock::time_point::max())
      gate_.wait(lock);
    else
      gate_.wait_until(lock, ready);
  }
  gateTaken_ = false;
  queue_.notify_one();
}

void ScanRun::Work() {
  std::vector<char> text(static_cast<size_t>(settings_.textSize));
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    WaitAtGate(lock);
    // The request itself is read too: a stop must not wait for the caller
    // to notice it before it holds back the next Scan.
    if (Stopping() || !TasksLeft()) break;
    const uint64_t task = nextTask_++;
    const uint64_t index = task / columnCount_;
    const size_t column = static_cast<size_t>(task % columnCount_);
    const ScanColumn& scan = columns_[column];
    Slot& slot = slots_[index % window_];
    if (column == 0) {
      slot.texts.assign(columnCount_, std::string());
      slot.remaining = columnCount_;
    }
    descriptorsHeld_ += scan.descriptors;
    const Clock::time_point now = Clock::now();
    Clock::time_point counted = now;
    if (settings_.paceBurst != 0) {
      ColumnPace& pace = pace_[column];
      if (pace.firstStart == Clock::time_point{}) pace.firstStart = now;
      counted = now + PaceAge(pace, now);
      pace.tokens.push_back({counted, task, false});
      ++pace.held;
    }
    if (settings_.rate > 0)
      nextStart_ = std::max(nextStart_, now) +
                   std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(1.0 / settings_.rate));
    const uint32_t address = htonl(addresses_.At(index));
    lock.unlock();

    // Every call gets a fresh, empty buffer of the full size.
    std::fill(text.begin(), text.end(), '\0');
    NoteCallStart(scan.module.c_str(), address);
    errno = 0;
    scan.scan(address, text.data(), settings_.textSize);
    const int error = errno;
    NoteCallEnd();
    const size_t length = strnlen(text.data(), text.size());

    const Clock::time_point returned = Clock::now();
    lock.lock();
    if (IsLocalShortage(error)) {
      if (localFailures_[column]++ == 0) localErrors_[column] = error;
    }
    descriptorsHeld_ -= scan.descriptors;
    if (settings_.paceBurst != 0) {
      // A call that returned before its wait ran out is an answer of sorts
      // (a reply, a closed port, a name server's no).
      NoteReturn(pace_[column], now, counted, returned);
      ReturnToken(pace_[column], task);
    }
    gate_.notify_one();
    slot.texts[column].assign(text.data(), length);
    if (--slot.remaining == 0) {
      ++doneAddresses_;
      if (index == head_) rowReady_.notify_one();
    }
  }
  // The next worker in the queue finds the same end.
  queue_.notify_one();
  if (--active_ == 0) rowReady_.notify_one();
}

size_t ScanRun::StartWorkers(size_t threads, int* error) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, std::max<size_t>(settings_.stackBytes, PTHREAD_STACK_MIN));
  // Workers start with the asynchronous signals blocked, so that Ctrl-C
  // reaches the calling thread and never interrupts a plug-in's call. The
  // faults stay open: a crash inside a module reaches its handler.
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS})
    sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  size_t started = 0;
  for (; started < threads; ++started) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++active_;
    }
    pthread_t thread;
    const int failed = pthread_create(&thread, &attributes, &ScanRun::WorkerEntry, this);
    if (failed != 0) {
      *error = failed;
      std::lock_guard<std::mutex> lock(mutex_);
      --active_;
      break;
    }
    workers_.push_back(thread);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
  return started;
}

void ScanRun::Emit(uint64_t index, std::unique_lock<std::mutex>& lock, const RowHandler& onRow) {
  std::vector<std::string> texts;
  texts.swap(slots_[index % window_].texts);
  lock.unlock();
  onRow(addresses_.At(index), texts);
  lock.lock();
  ++rows_;
}

ScanSummary ScanRun::Run(size_t threads, const RowHandler& onRow,
                         const ProgressHandler& onProgress) {
  ScanSummary summary;
  summary.addresses = addresses_.Count();
  summary.threadsWanted = totalTasks_ == 0 ? 0 : threads;
  summary.threads = totalTasks_ == 0 ? 0 : StartWorkers(threads, &summary.threadError);
  std::unique_lock<std::mutex> lock(mutex_);
  if (summary.threads == 0) stopping_ = totalTasks_ != 0;
  for (;;) {
    if (!stopping_ && stop_.load()) {
      stopping_ = true;
      queue_.notify_all();
      gate_.notify_all();
      break;
    }
    while (head_ < Started() && slots_[head_ % window_].remaining == 0) {
      Emit(head_, lock, onRow);
      ++head_;
      // One address handed back frees room for its plug-ins' tasks.
      gate_.notify_one();
    }
    if (active_ == 0) break;
    if (onProgress) {
      const uint64_t done = doneAddresses_;
      lock.unlock();
      onProgress(done, summary.addresses);
      lock.lock();
    }
    rowReady_.wait_for(lock, std::chrono::milliseconds(100));
  }
  // After a stop, or once every worker has ended: every whole address not
  // yet handed back, in order (after a stop, addresses beyond a half-scanned
  // one may still be whole).
  for (uint64_t index = head_; index < Started(); ++index)
    if (slots_[index % window_].remaining == 0) Emit(index, lock, onRow);
  summary.rows = rows_;
  summary.interrupted = rows_ < summary.addresses;
  summary.callsRunning = active_ > 0;
  if (summary.callsRunning) {
    // Calls in flight are not waited for: their workers are let go.
    for (pthread_t worker : workers_) pthread_detach(worker);
  } else {
    // Every worker has left its loop; wait until each thread is gone, so
    // that nothing of the scan runs when the caller goes on to Finalize.
    lock.unlock();
    for (pthread_t worker : workers_) pthread_join(worker, nullptr);
    lock.lock();
  }
  summary.localFailures = localFailures_;
  summary.localErrors = localErrors_;
  const uint64_t done = doneAddresses_;
  lock.unlock();
  if (onProgress) onProgress(done, summary.addresses);
  return summary;
}

}  // namespace

size_t DefaultThreadCount(uint64_t tasks) {
  return static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(tasks, 1), kDefaultThreads));
}

ScanSummary RunScan(const AddressSet& addresses, const std::vector<ScanColumn>& columns,
                    const ScanSettings& settings, const std::atomic<bool>& stop,
                    const RowHandler& onRow, const ProgressHandler& onProgress) {
  const uint64_t tasks = addresses.Count() * columns.size();
  const size_t threads = static_cast<size_t>(std::min<uint64_t>(
      settings.threads == 0 ? DefaultThreadCount(tasks) : settings.threads,
      std::max<uint64_t>(tasks, 1)));
  const size_t columnCount = std::max<size_t>(columns.size(), 1);
  // Enough addresses in flight that every worker has a task even while the
  // oldest address waits out its slowest column.
  const size_t window = settings.window != 0
                            ? settings.window
                            : std::max<size_t>(256, 4 * ((threads + columnCount - 1) / columnCount));
  if (columns.empty()) {
    ScanSummary empty;
    empty.addresses = addresses.Count();
    empty.interrupted = addresses.Count() != 0;
    return empty;
  }
  // After a stop the workers may still be inside a module's Scan: the run
  // they share outlives this call. It is never freed (no destructor may run
  // under those calls, not even at exit) and stays reachable from
  // `abandoned`, so that leak checkers see it as kept on purpose.
  static std::mutex abandonedLock;
  static auto* const abandoned = new std::vector<ScanRun*>;
  auto* run = new ScanRun(addresses, columns, settings, window, stop);
  ScanSummary summary = run->Run(threads, onRow, onProgress);
  if (summary.callsRunning) {
    const std::lock_guard<std::mutex> hold(abandonedLock);
    abandoned->push_back(run);
  } else {
    delete run;
  }
  return summary;
}
