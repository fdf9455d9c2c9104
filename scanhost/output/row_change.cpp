// The marks' words and the tally's counts.
#include "scanhost/output/row_change.h"

const char* MarkText(RowMark mark) {
  switch (mark) {
    case RowMark::Same:
      return "";
    case RowMark::New:
      return "new";
    case RowMark::Gone:
      return "gone";
    case RowMark::Changed:
      return "changed";
    case RowMark::Moved:
      return "moved";
  }
  return "";
}

std::string ComparisonTally::Counts() const {
  return std::to_string(added) + " new, " + std::to_string(gone) + " gone, " +
         std::to_string(changed) + " changed, " + std::to_string(moved) + " moved";
}

std::string ChangeLabel(const RowChange& change) {
  return std::string(MarkText(change.mark)) +
         (change.movedFrom.empty() ? "" : " from " + change.movedFrom) +
         (change.lastSeen.empty() ? "" : ", last seen " + change.lastSeen);
}
