// Column order, the --columns choice, the row filter and the table's fit.
#include "scanhost/columns/column_layout.h"

#include <algorithm>

#include "scanhost/modules/known_columns.h"
#include "util/nearest_name.h"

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
  // name that the list spells there (in any letter case) is taken, else the
  // text to the next comma.
  std::vector<std::string> names;
  for (size_t at = 0; at <= list.size();) {
    std::string name = list.substr(at, list.find(',', at) - at);
    for (const std::string& each : available)
      if (each.size() > name.size() && SameName(list.substr(at, each.size()), each) &&
          (at + each.size() == list.size() || list[at + each.size()] == ','))
        name = list.substr(at, each.size());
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
    auto found = std::find(available.begin(), available.end(), wanted);
    if (found == available.end())
      found = std::find_if(available.begin(), available.end(),
                           [&](const std::string& each) { return SameName(each, wanted); });
    if (found == available.end()) {
      const std::string nearest = NearestName(wanted, available);
      *error = "--columns: no column named '" + wanted + "'" +
               (nearest.empty() ? "; the columns are "
                                : "; did you mean '" + nearest + "'? The columns are ") +
               known;
      return false;
    }
    const auto at = static_cast<size_t>(found - available.begin());
    if (std::find(chosen->begin(), chosen->end(), at) != chosen->end()) {
      *error = "--columns: '" + available[at] + "' named twice";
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

std::vector<size_t> FitColumnWidths(std::vector<size_t> widths, size_t lineWidth,
                                    const std::vector<size_t>& floors) {
  if (lineWidth == 0 || widths.empty()) return widths;
  size_t total = 2 * (widths.size() - 1);
  for (const size_t width : widths) total += width;
  const auto floorOf = [&](size_t i) { return i < floors.size() ? floors[i] : widths[i]; };
  while (total > lineWidth) {
    size_t widest = widths.size();
    for (size_t i = 0; i < widths.size(); ++i)
      if (widths[i] > floorOf(i) && (widest == widths.size() || widths[i] > widths[widest]))
        widest = i;
    if (widest == widths.size()) break;  // every column as narrow as it may get
    --widths[widest];
    --total;
  }
  return widths;
}

TableFit FitTable(const std::vector<size_t>& widths, const std::vector<bool>& freeText,
                  const std::vector<bool>& sought, size_t lineWidth, size_t minimum,
                  size_t readable) {
  TableFit fit{widths, std::vector<bool>(widths.size(), true)};
  if (lineWidth == 0 || widths.empty()) return fit;
  const auto isFree = [&](size_t i) { return i > 0 && i < freeText.size() && freeText[i]; };
  const auto isSought = [&](size_t i) { return i < sought.size() && sought[i]; };
  // What each shown column has so far; the line grows as columns join.
  std::vector<size_t> floors(widths.size(), 0);
  fit.shown.assign(widths.size(), false);
  fit.shown[0] = true;
  floors[0] = widths[0];
  size_t used = widths[0];
  const auto join = [&](size_t i) {
    const size_t width = isFree(i) ? std::min(widths[i], minimum) : widths[i];
    if (used + 2 + width > lineWidth) return;
    fit.shown[i] = true;
    floors[i] = width;
    used += 2 + width;
  };
  for (size_t i = 1; i < widths.size(); ++i)
    if (isSought(i)) join(i);
  for (size_t i = 1; i < widths.size(); ++i) {
    if (!fit.shown[i] || !isFree(i)) continue;
    const size_t want = std::min(widths[i], std::max(readable, floors[i]));
    const size_t more = std::min(want - floors[i], lineWidth > used ? lineWidth - used : 0);
    floors[i] += more;
    used += more;
  }
  for (size_t i = 1; i < widths.size(); ++i)
    if (!isSought(i)) join(i);
  std::vector<size_t> shownWidths;
  std::vector<size_t> shownFloors;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (!fit.shown[i]) continue;
    shownWidths.push_back(widths[i]);
    shownFloors.push_back(floors[i]);
  }
  shownWidths = FitColumnWidths(shownWidths, lineWidth, shownFloors);
  for (size_t i = 0, k = 0; i < widths.size(); ++i)
    if (fit.shown[i]) fit.widths[i] = shownWidths[k++];
  return fit;
}
