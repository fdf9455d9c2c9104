// The addresses in flight: tasks (address, column) handed out in address
// order, texts collected per address, and whole addresses handed back in
// address order. Holds at most `window` addresses, so memory follows the
// calls in flight, not the range. Not thread-safe: its owner locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ScanTask {
  uint64_t index = 0;  // the address's position in the set
  size_t column = 0;
  bool FirstOfAddress() const { return column == 0; }
};

class TaskWindow {
 public:
  TaskWindow(uint64_t addresses, size_t columns, size_t window);

  bool TasksLeft() const { return next_ < total_; }
  // The next task's address fits in the window (an address is handed back
  // before one beyond the window begins).
  bool HasRoom() const { return next_ / columns_ < head_ + window_; }
  // The next task; only while TasksLeft().
  ScanTask Peek() const;
  ScanTask Take();
  // The task's call returned with `text` (`localFailure`: the call lacked a
  // local resource); true when its address is whole.
  bool Complete(const ScanTask& task, std::string text, bool localFailure = false);

  // The oldest address not yet handed back is whole.
  bool HeadWhole() const;
  // Hands back the oldest address (HeadWhole()): its index, texts and which
  // of its calls failed locally.
  uint64_t PopHead(std::vector<std::string>* texts, std::vector<bool>* failed);

  // An address handed back whole.
  struct Whole {
    uint64_t index = 0;
    std::vector<std::string> texts;
    std::vector<bool> failed;
  };
  // After a stop: the addresses begun beyond the head that are whole, in
  // order, handed back and forgotten.
  std::vector<Whole> DrainWhole();

  uint64_t Begun() const { return (next_ + columns_ - 1) / columns_; }
  uint64_t WholeAddresses() const { return whole_; }

 private:
  struct Slot {
    std::vector<std::string> texts;
    std::vector<bool> failed;
    size_t remaining = 0;
  };
  Slot& SlotOf(uint64_t index) { return slots_[index % window_]; }
  const Slot& SlotOf(uint64_t index) const { return slots_[index % window_]; }

  const uint64_t columns_;
  const uint64_t window_;
  const uint64_t total_;
  std::vector<Slot> slots_;
  uint64_t next_ = 0;  // task = address index * columns + column
  uint64_t head_ = 0;  // the first address not yet handed back
  uint64_t whole_ = 0;
};
