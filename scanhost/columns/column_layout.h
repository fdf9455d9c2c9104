// Which columns a scan shows, in which order, which rows it lists, and how
// the table fits a terminal's line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scanhost/modules/column_answer.h"
#include "scanhost/modules/known_columns.h"

// The plug-ins' columns in the order users read a host (the ranks of the
// table of known columns); columns unknown there follow, by name. Gives the
// positions of `names` in that order (stable).
std::vector<size_t> DefaultColumnOrder(const std::vector<std::string>& names);

// The columns that `list` (names separated by commas, as --columns takes
// them) chooses from `available`, as positions in the list's order. Returns
// false with a message for an unknown or repeated name, or an empty list.
bool ChooseColumns(const std::vector<std::string>& available, const std::string& list,
                   std::vector<size_t>* chosen, std::string* error);

// Which rows are listed. By default an address is listed when one of the
// columns marked in `counts` answered, or with `up` when discovery found it
// up; `all` lists every address; `only` (a column's position) lists the
// addresses whose column answered.
struct RowFilter {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  bool all = false;
  bool up = false;  // the rows filtered are those of addresses found up
  size_t only = kNone;
  std::vector<bool> counts;

  bool Shows(const std::vector<std::string>& texts) const;
};

// The widths of the table's columns, shrunk so that a line (columns and the
// two blanks between them) fits in `lineWidth`: the widest column above its
// floor loses one at a time, never below its floor (`floors[i]`; a column
// without one keeps its width). 0: unchanged.
std::vector<size_t> FitColumnWidths(std::vector<size_t> widths, size_t lineWidth,
                                    const std::vector<size_t>& floors);

// The table's layout for a line width, column 0 being the address, which
// always stays. The sought columns come first, in their order, each where it
// fits with free text cut to `minimum`; then their free text grows, in
// order, to `readable`; then the other columns, in their order, where they
// fit; the room left goes to the free text cut most. `shown[i]` false:
// column i left out. Fixed-width cells are never cut.
struct TableFit {
  std::vector<size_t> widths;
  std::vector<bool> shown;
};
TableFit FitTable(const std::vector<size_t>& widths, const std::vector<bool>& freeText,
                  const std::vector<bool>& sought, size_t lineWidth, size_t minimum,
                  size_t readable);
