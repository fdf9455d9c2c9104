// What the tests of the Vendor and Maker registries share: a table's suite
// over one registry read once, and the files that a registry option
// (--vendor-file, --enterprise-file) must refuse, each with the start of its
// error, and one at the line bound that it takes: a regular file within the
// bounds, never a FIFO, a device or a huge file.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scanhost/columns/registry_file.h"
#include "tests/support/scratch_dir.h"

// A table of cases over one registry, which Derived::Read fills (and checks)
// once for the suite.
template <typename Derived, typename Registry, typename Case>
class RegistryTable : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() {
    registry_ = new Registry;
    Derived::Read(*registry_);
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }

 protected:
  static const Registry& registry() { return *registry_; }

 private:
  static inline Registry* registry_ = nullptr;
};

struct RegistryFileCase {
  std::string path;
  std::string error;  // "" when taken
};

// `option` names the flag in the errors, `missing` a file name that is not
// there; `remarks` is a text of the registry's form with no entry in it,
// `entry` one with a single entry.
inline std::vector<RegistryFileCase> RegistryFileCases(const ScratchDir& dir,
                                                       const std::string& option,
                                                       const std::string& missing,
                                                       const std::string& remarks,
                                                       const std::string& entry) {
  const std::string absent = "/nonexistent/" + missing;
  const std::string empty = dir.Write("empty", remarks);
  const std::string fifo = dir.File("fifo");
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = dir.Write("huge", "");  // sparse: 200 MB of nothing on disk
  EXPECT_EQ(truncate(huge.c_str(), 200LL << 20), 0);
  const std::string longLine =
      dir.Write("long", std::string(kMostRegistryLine + 1, 'a') + "\n" + entry);
  const std::string atBound =
      dir.Write("bound", std::string(kMostRegistryLine, 'a') + "\r\n" + entry);
  const std::string cannot = option + ": cannot read ";
  return {
      {absent, cannot + absent + ": No such file or directory"},
      {empty, option + ": " + empty + " holds no registry entries"},
      {dir.path(), cannot + dir.path() + ": Is a directory"},
      {fifo, cannot + fifo + ": not a regular file"},
      {"/dev/zero", cannot + "/dev/zero: not a regular file"},
      {huge, cannot + huge + ": larger than 64 MB"},
      {longLine, cannot + longLine + ": line 1 is longer than 4096 bytes"},
      {atBound, ""},
  };
}

// What a load of `each` must give: taken with no error, or refused with its
// error; never a note.
inline void ExpectTakenOrRefused(const RegistryFileCase& each, bool taken, const std::string& error,
                                 const std::string& note) {
  EXPECT_EQ(taken, each.error.empty());
  if (each.error.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_EQ(error.rfind(each.error, 0), 0u) << error;
  }
  EXPECT_EQ(note, "");
}
