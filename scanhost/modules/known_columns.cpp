// Look-ups in the table of known columns.
#include "scanhost/modules/known_columns.h"

const KnownColumn* KnownColumnTitled(const std::string& title) {
  for (const KnownColumn& known : kKnownColumns)
    if (title == known.title) return &known;
  return nullptr;
}

size_t ColumnRank(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known == nullptr ? kKnownColumnCount : static_cast<size_t>(known - kKnownColumns);
}

uint32_t DescriptorsPerCall(const std::string& moduleFile) {
  for (const KnownColumn& known : kKnownColumns)
    if (known.moduleFile != nullptr && moduleFile == known.moduleFile) return known.descriptors;
  return kUnknownModuleDescriptors;
}

uint32_t HostColumnDescriptors(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known == nullptr ? kUnknownModuleDescriptors : known->descriptors;
}
