// TaskWindow: tasks out in address order, whole addresses back in order.
#include "scanhost/schedule/task_window.h"

#include <algorithm>
#include <utility>

TaskWindow::TaskWindow(uint64_t addresses, size_t columns, size_t window)
    : columns_(std::max<size_t>(columns, 1)),
      window_(std::max<size_t>(window, 1)),
      total_(columns == 0 ? 0 : addresses * columns),
      slots_(static_cast<size_t>(window_)) {}

ScanTask TaskWindow::Peek() const {
  ScanTask task;
  task.index = next_ / columns_;
  task.column = static_cast<size_t>(next_ % columns_);
  return task;
}

ScanTask TaskWindow::Take() {
  const ScanTask task = Peek();
  ++next_;
  if (task.FirstOfAddress()) {
    Slot& slot = SlotOf(task.index);
    slot.texts.assign(static_cast<size_t>(columns_), std::string());
    slot.failed.assign(static_cast<size_t>(columns_), false);
    slot.remaining = static_cast<size_t>(columns_);
  }
  return task;
}

bool TaskWindow::Complete(const ScanTask& task, std::string text, bool localFailure) {
  Slot& slot = SlotOf(task.index);
  slot.texts[task.column] = std::move(text);
  slot.failed[task.column] = localFailure;
  if (--slot.remaining != 0) return false;
  ++whole_;
  return true;
}

bool TaskWindow::HeadWhole() const { return head_ < Begun() && SlotOf(head_).remaining == 0; }

uint64_t TaskWindow::PopHead(std::vector<std::string>* texts, std::vector<bool>* failed) {
  Slot& slot = SlotOf(head_);
  texts->clear();
  texts->swap(slot.texts);
  failed->clear();
  failed->swap(slot.failed);
  return head_++;
}

std::vector<TaskWindow::Whole> TaskWindow::DrainWhole() {
  std::vector<Whole> whole;
  for (uint64_t index = head_; index < Begun(); ++index) {
    Slot& slot = SlotOf(index);
    if (slot.remaining != 0 || slot.texts.empty()) continue;
    whole.push_back({index, std::move(slot.texts), std::move(slot.failed)});
    slot.texts.clear();
    slot.failed.clear();
  }
  head_ = Begun();
  return whole;
}
