// What the table of known columns answers for a module's file and a host
// column's title, read back against the table's own rows.
#include <gtest/gtest.h>

#include <string>

#include "scanhost/modules/known_columns.h"

namespace {

TEST(DescriptorsPerCall, EachRowsFigureAndACautiousGuess) {
  for (const KnownColumn& row : kKnownColumns) {
    SCOPED_TRACE(row.title);
    if (row.moduleFile != nullptr) {
      EXPECT_EQ(DescriptorsPerCall(row.moduleFile), row.descriptors);
    } else {
      EXPECT_EQ(HostColumnDescriptors(row.title), row.descriptors);
      // A host column is no module.
      EXPECT_EQ(DescriptorsPerCall(row.title), kUnknownModuleDescriptors);
    }
  }
  EXPECT_EQ(DescriptorsPerCall("someone_else.so"), kUnknownModuleDescriptors);
}

}  // namespace
