// What the table of known columns says of a column, by its title.
#include "scanhost/modules/column_facts.h"

CellShape ShapeOfColumn(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known ? known->shape : CellShape::FreeText;
}

bool AsksForNames(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known && known->asksForNames;
}

bool WaitsForSnmp(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known && known->waitsForSnmp;
}

bool TellsUp(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known && known->tellsUp;
}

bool IsSought(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known && known->sought;
}
