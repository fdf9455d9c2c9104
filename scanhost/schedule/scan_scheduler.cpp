// RunScan: workers that take (address, column) tasks from the task window
// through the call gate, one at a time, and the calling thread that hands
// whole addresses back in order and collects the figures.
#include "scanhost/schedule/scan_scheduler.h"

#include <arpa/inet.h>
#include <errno.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "scanhost/modules/column_answer.h"
#include "scanhost/modules/crash_report.h"
#include "scanhost/schedule/task_window.h"
#include "scanhost/schedule/worker_thread.h"

namespace {

// errno values after a Scan that mean the call lacked a local resource
// (plugin_api.h makes errno after Scan a report of exactly these).
bool IsLocalShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

std::vector<uint32_t> DescriptorsOf(const std::vector<ScanColumn>& columns) {
  std::vector<uint32_t> descriptors;
  for (const ScanColumn& column : columns) descriptors.push_back(column.descriptors);
  return descriptors;
}

// Workers started at once that have not yet reached the gate, at most.
constexpr size_t kWorkersEnRoute = 32;

class ScanRun {
 public:
  ScanRun(const AddressSet& addresses, const std::vector<ScanColumn>& columns,
          const ScanSettings& settings, size_t window, size_t threadLimit,
          const std::atomic<bool>& stop)
      : addresses_(addresses),
        columns_(columns),
        settings_(settings),
        threadLimit_(threadLimit),
        stop_(stop),
        tasks_(addresses.Count(), columns.size(), window),
        gate_(settings.gate, DescriptorsOf(columns)),
        figures_(columns.size()),
        inFlight_(columns.size(), 0),
        knownText_(static_cast<size_t>(settings.textSize)) {}

  ScanSummary Run(const RowHandler& onRow, const ProgressHandler& onProgress);

 private:
  static void* WorkerEntry(void* run) {
    static_cast<ScanRun*>(run)->Work();
    return nullptr;
  }
  void Work();
  // Waits until the next task may start (true) or there is none (false).
  bool WaitForTask(std::unique_lock<std::mutex>& lock);
  // Completes `next` with its column's known text, if it has one (lock held).
  bool TakeKnown(const ScanTask& next);
  // Whether a call of `task` is its address's first (the rate counts those).
  bool NewAddress(const ScanTask& task) const { return !anyCall_ || task.index != lastCalled_; }
  // Adds a worker (lock held on entry and on return).
  void AddWorker(std::unique_lock<std::mutex>& lock);
  bool Stopping() const { return stopping_ || stop_.load(); }
  void Emit(uint64_t index, const std::vector<std::string>& texts, const std::vector<bool>& failed,
            std::unique_lock<std::mutex>& lock, const RowHandler& onRow);
  // Reports how far the scan is (lock held on entry and on return).
  void Report(std::unique_lock<std::mutex>& lock, const ProgressHandler& onProgress);

  const AddressSet& addresses_;
  const std::vector<ScanColumn> columns_;
  const ScanSettings settings_;
  const size_t threadLimit_;
  const std::atomic<bool>& stop_;

  std::mutex mutex_;
  // Free workers wait here. Whoever holds the lock and finds that the next
  // call may start takes it, so a worker back from a quick call goes on
  // without waking another; only one worker sleeps on the clock (the pace,
  // the rate) at a time.
  std::condition_variable idle_;
  std::condition_variable rowReady_;  // the caller waits here for the next row
  bool timerTaken_ = false;
  GateTime timerDeadline_{};
  bool endAnnounced_ = false;
  TaskWindow tasks_;
  CallGate gate_;
  std::vector<ColumnFigures> figures_;
  std::vector<uint64_t> inFlight_;  // calls inside a module, per column
  size_t waiting_ = 0;              // workers free for the next task, or on their way to it
  size_t enRoute_ = 0;              // workers started that have not yet looked for a task
  size_t active_ = 0;               // workers still running
  size_t started_ = 0;              // workers started
  int threadError_ = 0;
  bool stopping_ = false;
  uint64_t rows_ = 0;
  bool anyCall_ = false;
  uint64_t lastCalled_ = 0;  // the address of the last call started
  std::vector<char> knownText_;
  GateTime firstStart_{};
  GateTime lastReturn_{};
  std::vector<pthread_t> workers_;
  // Set when Run lets the workers go (a stop while calls still run): a
  // thread a worker was starting just then lets itself go in AddWorker, as
  // nobody will join it.
  bool workersLetGo_ = false;
};

bool ScanRun::TakeKnown(const ScanTask& next) {
  const KnownText& known = columns_[next.column].known;
  if (!known) return false;
  std::fill(knownText_.begin(), knownText_.end(), '\0');
  if (!known(addresses_.At(next.index), knownText_.data(), settings_.textSize)) return false;
  tasks_.Take();
  ++figures_[next.column].known;
  if (tasks_.Complete(
          next, std::string(knownText_.data(), strnlen(knownText_.data(), knownText_.size()))))
    rowReady_.notify_one();
  return true;
}

bool ScanRun::WaitForTask(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (Stopping() || !tasks_.TasksLeft()) return false;
    if (tasks_.HasRoom()) {
      const ScanTask next = tasks_.Peek();
      if (TakeKnown(next)) continue;
      const GateTime now = GateClock::now();
      const GateTime ready = gate_.NextStart(next.column, NewAddress(next), now);
      if (ready <= now) return true;
      // One worker sleeps on the clock; another only for an earlier time
      // (a return freed the pace while the first slept).
      if (ready != CallGate::kAfterAReturn && (!timerTaken_ || ready < timerDeadline_)) {
        timerTaken_ = true;
        timerDeadline_ = ready;
        idle_.wait_until(lock, ready);
        if (timerDeadline_ == ready) timerTaken_ = false;
        continue;
      }
    }
    // A worker back from its call looks for itself; a row handed back, a
    // stop, the timer's worker or the last task wake this one.
    idle_.wait(lock);
  }
}

void ScanRun::AddWorker(std::unique_lock<std::mutex>& lock) {
  // Counted before it starts: it is on its way to the gate.
  ++waiting_;
  ++enRoute_;
  ++active_;
  ++started_;
  lock.unlock();
  pthread_t thread;
  const int failed = StartWorkerThread(&ScanRun::WorkerEntry, this, settings_.stackBytes, &thread);
  lock.lock();
  if (failed != 0) {
    --waiting_;
    --enRoute_;
    --active_;
    --started_;
    threadError_ = failed;
    if (active_ == 0) rowReady_.notify_one();
    return;
  }
  if (workersLetGo_) {
    pthread_detach(thread);
    return;
  }
  workers_.push_back(thread);
}

void ScanRun::Work() {
  std::vector<char> text(static_cast<size_t>(settings_.textSize));
  std::unique_lock<std::mutex> lock(mutex_);
  --enRoute_;
  for (;;) {
    // The request itself is read too: a stop must not wait for the caller
    // to notice it before it holds back the next Scan.
    if (!WaitForTask(lock)) break;
    const ScanTask task = tasks_.Take();
    --waiting_;
    // Read before any unlock: after a stop the caller may let the set go.
    const uint32_t address = htonl(addresses_.At(task.index));
    const GateTime started = GateClock::now();
    const GateTicket ticket = gate_.Start(task.column, NewAddress(task), started);
    ++inFlight_[task.column];
    if (!anyCall_) {
      anyCall_ = true;
      firstStart_ = started;
    }
    lastCalled_ = task.index;
    // Every worker is inside a call or on its way: two more, so that the
    // pool doubles while calls keep it busy rather than grow one thread
    // at a time behind the pace (if it may grow and none failed to start).
    if (waiting_ == enRoute_ && enRoute_ < kWorkersEnRoute && tasks_.TasksLeft()) {
      for (int more = 0; more < 2 && started_ < threadLimit_ && threadError_ == 0; ++more)
        AddWorker(lock);
    } else if (waiting_ > enRoute_ && tasks_.TasksLeft()) {
      // The call after it may start as well, or needs a worker on the
      // clock: one free worker looks.
      idle_.notify_one();
    }
    const ScanColumn& scan = columns_[task.column];
    lock.unlock();

    // Every call gets a fresh, empty buffer of the full size.
    std::fill(text.begin(), text.end(), '\0');
    NoteCallStart(scan.module.c_str(), address);
    errno = 0;
    scan.scan(address, text.data(), settings_.textSize);
    const int error = errno;
    NoteCallEnd();
    const GateTime returned = GateClock::now();
    std::string answer(text.data(), strnlen(text.data(), text.size()));
    const bool answered = IsAnswer(answer);

    lock.lock();
    --inFlight_[task.column];
    ColumnFigures& figures = figures_[task.column];
    const double took = std::chrono::duration<double>(returned - started).count();
    ++figures.calls;
    figures.seconds += took;
    figures.longest = std::max(figures.longest, took);
    // An answer is an answer, whatever errno a module left behind.
    const bool shortage = !answered && IsLocalShortage(error);
    if (shortage && figures.localShortages++ == 0) figures.firstShortage = error;
    lastReturn_ = std::max(lastReturn_, returned);
    gate_.Return(ticket, answered, returned);
    if (tasks_.Complete(task, std::move(answer), shortage)) rowReady_.notify_one();
    ++waiting_;
  }
  --waiting_;
  // The free workers find the same end (no new one sleeps once the tasks
  // or the scan are over).
  if (!endAnnounced_) {
    endAnnounced_ = true;
    idle_.notify_all();
  }
  if (--active_ == 0) rowReady_.notify_one();
}

void ScanRun::Emit(uint64_t index, const std::vector<std::string>& texts,
                   const std::vector<bool>& failed, std::unique_lock<std::mutex>& lock,
                   const RowHandler& onRow) {
  lock.unlock();
  onRow(addresses_.At(index), texts, failed);
  lock.lock();
  ++rows_;
}

void ScanRun::Report(std::unique_lock<std::mutex>& lock, const ProgressHandler& onProgress) {
  if (!onProgress) return;
  ScanProgress progress;
  progress.done = tasks_.WholeAddresses();
  progress.total = addresses_.Count();
  progress.allStarted = !tasks_.TasksLeft();
  if (progress.allStarted) progress.inFlight = inFlight_;
  lock.unlock();
  onProgress(progress);
  lock.lock();
}

ScanSummary ScanRun::Run(const RowHandler& onRow, const ProgressHandler& onProgress) {
  ScanSummary summary;
  summary.addresses = addresses_.Count();
  summary.threadLimit = threadLimit_;
  std::unique_lock<std::mutex> lock(mutex_);
  if (tasks_.TasksLeft()) AddWorker(lock);
  if (active_ == 0) stopping_ = tasks_.TasksLeft();
  std::vector<std::string> texts;
  std::vector<bool> failed;
  for (;;) {
    if (!stopping_ && stop_.load()) {
      stopping_ = true;
      idle_.notify_all();
      break;
    }
    while (tasks_.HeadWhole()) {
      const uint64_t index = tasks_.PopHead(&texts, &failed);
      Emit(index, texts, failed, lock, onRow);
      // One address handed back frees room for its columns' tasks.
      idle_.notify_one();
    }
    if (active_ == 0) break;
    Report(lock, onProgress);
    rowReady_.wait_for(lock, std::chrono::milliseconds(100));
  }
  // After a stop, or once every worker has ended: every whole address not
  // yet handed back, in order (after a stop, addresses beyond a half-scanned
  // one may still be whole).
  while (tasks_.HeadWhole()) {
    const uint64_t index = tasks_.PopHead(&texts, &failed);
    Emit(index, texts, failed, lock, onRow);
  }
  for (const TaskWindow::Whole& whole : tasks_.DrainWhole())
    Emit(whole.index, whole.texts, whole.failed, lock, onRow);
  summary.rows = rows_;
  summary.interrupted = rows_ < summary.addresses;
  summary.callsRunning = active_ > 0;
  if (summary.callsRunning) {
    // Calls in flight are not waited for: their workers are let go, and so
    // is any a worker is starting right now (the lock is down while it
    // starts), once it is started.
    workersLetGo_ = true;
    for (pthread_t worker : workers_) pthread_detach(worker);
  } else {
    // Every worker has left its loop, so none is starting another (it would
    // still count as active) and workers_ holds them all; wait until each
    // thread is gone, so that nothing of the scan runs when the caller goes
    // on to Finalize.
    const std::vector<pthread_t> joined = workers_;
    lock.unlock();
    for (pthread_t worker : joined) pthread_join(worker, nullptr);
    lock.lock();
  }
  summary.threads = started_;
  summary.threadError = threadError_;
  summary.columns = figures_;
  summary.gate = gate_.Figures();
  if (anyCall_) summary.seconds = std::chrono::duration<double>(lastReturn_ - firstStart_).count();
  Report(lock, onProgress);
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
  const size_t threadLimit = static_cast<size_t>(
      std::min<uint64_t>(settings.threads == 0 ? DefaultThreadCount(tasks) : settings.threads,
                         std::max<uint64_t>(tasks, 1)));
  const size_t columnCount = std::max<size_t>(columns.size(), 1);
  // Enough addresses in flight that every worker has a task even while the
  // oldest address waits out its slowest column.
  const size_t window =
      settings.window != 0
          ? settings.window
          : std::max<size_t>(256, 4 * ((threadLimit + columnCount - 1) / columnCount));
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
  auto* run = new ScanRun(addresses, columns, settings, window, threadLimit, stop);
  ScanSummary summary = run->Run(onRow, onProgress);
  if (summary.callsRunning) {
    const std::lock_guard<std::mutex> hold(abandonedLock);
    abandoned->push_back(run);
  } else {
    delete run;
  }
  return summary;
}
