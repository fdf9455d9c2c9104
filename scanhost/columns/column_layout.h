// Which columns a scan shows, in which order, and which rows it lists.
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
