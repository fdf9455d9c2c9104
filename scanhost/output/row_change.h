// How a row differs from the same address's row in an earlier scan
// (--compare), as every writer shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RowMark { Same, New, Gone, Changed, Moved };

struct RowChange {
  RowMark mark = RowMark::Same;
  std::vector<size_t> changed;   // Changed, Moved: the columns whose cells differ
  std::vector<std::string> old;  // the earlier cells, one per column ("" where none)
  std::string movedFrom;         // Moved: where its hardware address was before
  std::string lastSeen;          // Gone: when the earlier scan began, if it says
};

// The mark as every output spells it: "", "new", "gone", "changed", "moved".
const char* MarkText(RowMark mark);

// The change as the table and the page show it in their column:
// "moved from 198.18.0.10", "changed", "gone, last seen 2026-12-12T10:00:00Z",
// or "" for none.
std::string ChangeLabel(const RowChange& change);

// What a comparison found, for the closing line and the outputs' record.
struct ComparisonTally {
  std::string file;     // the earlier scan, as given
  std::string started;  // when the earlier scan began, if it says
  uint64_t added = 0;
  uint64_t gone = 0;
  uint64_t changed = 0;
  uint64_t moved = 0;

  bool Differs() const { return added + gone + changed + moved > 0; }
  // "3 new, 1 gone, 2 changed, 0 moved"
  std::string Counts() const;
};
