// Each module of the build against its row in scanhost's table of known
// columns: the row names the module's file, its title is the one the
// module's Info gives, and an SNMP module's row counts one socket per call
// and waits for SNMP.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "scanhost/modules/known_columns.h"
#include "scanhost/modules/plugin_loader.h"
#include "tests/support/case_name.h"

namespace {

struct BuiltModule {
  std::string name;  // the folder and the file without ".so"
  std::string path;
  bool snmp;
};

void PrintTo(const BuiltModule& module, std::ostream* out) { *out << module.name; }

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

// The build's modules (modules.txt), with their files and which are SNMP modules.
std::vector<BuiltModule> BuiltModules() {
  const std::vector<std::string> files = Split(PROBE_MODULE_FILES);
  const std::vector<std::string> snmp = Split(PROBE_SNMP_MODULES);
  std::vector<BuiltModule> modules;
  for (const std::string& name : Split(PROBE_MODULES)) {
    BuiltModule module{name, "", false};
    for (const std::string& file : files)
      if (file.size() > name.size() + 4 &&
          file.compare(file.size() - name.size() - 4, std::string::npos, "/" + name + ".so") == 0)
        module.path = file;
    for (const std::string& snmpName : snmp) module.snmp = module.snmp || snmpName == name;
    modules.push_back(module);
  }
  return modules;
}

const KnownColumn* RowOfFile(const std::string& file) {
  const KnownColumn* found = nullptr;
  for (const KnownColumn& row : kKnownColumns) {
    if (row.moduleFile == nullptr || file != row.moduleFile) continue;
    EXPECT_EQ(found, nullptr) << "two rows name " << file;
    found = &row;
  }
  return found;
}

class ModuleColumn : public ::testing::TestWithParam<BuiltModule> {};

TEST_P(ModuleColumn, HasTheRowOfItsFileUnderItsOwnTitle) {
  const BuiltModule& module = GetParam();
  ASSERT_FALSE(module.path.empty()) << "no built file for " << module.name;
  const std::string file = module.name + ".so";
  const KnownColumn* row = RowOfFile(file);
  ASSERT_NE(row, nullptr) << "no known column names " << file;

  std::string error;
  const auto plugin = LoadPlugin(module.path, &error);
  ASSERT_NE(plugin, nullptr) << error;
  EXPECT_EQ(plugin->Name(), row->title);
  const KnownColumn* titled = KnownColumnTitled(plugin->Name());
  ASSERT_NE(titled, nullptr);
  EXPECT_STREQ(titled->moduleFile, file.c_str());

  EXPECT_EQ(row->waitsForSnmp, module.snmp);
  if (module.snmp) {
    // An SNMP module's call holds its one UDP socket.
    EXPECT_EQ(DescriptorsPerCall(file), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleColumn, ::testing::ValuesIn(BuiltModules()), CaseName());

TEST(ModuleColumns, EveryRowOfAModuleNamesOneOfTheBuild) {
  const std::vector<BuiltModule> modules = BuiltModules();
  for (const KnownColumn& row : kKnownColumns) {
    if (row.moduleFile == nullptr) continue;
    bool built = false;
    for (const BuiltModule& module : modules)
      built = built || module.name + ".so" == row.moduleFile;
    EXPECT_TRUE(built) << row.title << ": " << row.moduleFile << " is not in modules.txt";
  }
}

}  // namespace
