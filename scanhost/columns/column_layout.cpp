// Column order, the --columns choice and the row filter.
#include "scanhost/columns/column_layout.h"

#include <algorithm>

#include "scanhost/modules/known_columns.h"
#include "scanhost/options/nearest_name.h"

std::vector<size_t> DefaultColumnOrder(const std::vector<std::string>& names) {
  std::vector<size_t> order(names.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const size_t rankA = ColumnRank(names[a]);
    const size_t rankB = ColumnRank(names[b]);
    if (rankA != rankB) return rankA < rankB;
    return rankA == kKnownColumnCount && names[a] < names[b];
  });
  return order;
}

bool ChooseColumns(const std::vector<std::string>& available, const std::string& list,
                   std::vector<size_t>* chosen, std::string* error) {
  // A column's own name may hold commas: at each place the longest column
  // name that the list spells there is taken, else the text to the next comma.
  std::vector<std::string> names;
  for (size_t at = 0; at <= list.size();) {
    std::string name = list.substr(at, list.find(',', at) - at);
    for (const std::string& each : available)
      if (each.size() > name.size() && list.compare(at, each.size(), each) == 0 &&
          (at + each.size() == list.size() || list[at + each.size()] == ','))
        name = each;
    if (!name.empty()) names.push_back(name);
    at += name.size() + 1;
  }
  std::string known;
  for (const std::string& each : available) known += (known.empty() ? "'" : ", '") + each + "'";
  if (names.empty()) {
    *error = "--columns: no column named; the columns are " + known;
    return false;
  }
  chosen->clear();
  for (const std::string& wanted : names) {
    const auto found = std::find(available.begin(), available.end(), wanted);
    if (found == available.end()) {
      const std::string nearest = NearestName(wanted, available);
      *error = "--columns: no column named '" + wanted + "'" +
               (nearest.empty() ? "; the columns are " : "; did you mean '" + nearest + "'? The columns are ") +
               known;
      return false;
    }
    const auto at = static_cast<size_t>(found - available.begin());
    if (std::find(chosen->begin(), chosen->end(), at) != chosen->end()) {
      *error = "--columns: '" + wanted + "' named twice";
      return false;
    }
    chosen->push_back(at);
  }
  return true;
}

bool RowFilter::Shows(const std::vector<std::string>& texts) const {
  if (only != kNone) return only < texts.size() && IsAnswer(texts[only]);
  if (all || up) return true;
  for (size_t i = 0; i < texts.size() && i < counts.size(); ++i)
    if (counts[i] && IsAnswer(texts[i])) return true;
  return false;
}
