// The Maker lookup as a table of SysObjectIDs against a small registry in
// the layout of enterprises.tsv (remarks, blanks, UTF-8 names and malformed
// lines), the typed value a Maker text carries, and the errors of
// --enterprise-file.
#include "scanhost/columns/enterprise_registry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scanhost/columns/registry_tests.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"

namespace {

// As libwireshark-data ships it, with lines it must not take.
const char kRegistry[] =
    "#\n"
    "# The format used here is: <NUMERICAL_ID><SPACE><NAME>\n"
    "\n"
    "0\tReserved\n"
    "9\tciscoSystems\n"
    "95\tRockwell Automation, Inc.\t# formerly 'Allen-Bradley Company'\n"
    "3592\tDr\xC3\xA4gerwerk AG & Co. KGaA\t# formerly 'Draeger Medizintechnik GmbH'\n"
    "8072\tnet-snmp\r\n"
    "8072\tsecond entry of a number\n"
    "12345   spaced\t \tname  \n"
    "4294967295\tLast Number\n"
    "4294967296\tBeyond 32 bits\n"
    "0777\tLeading zero\n"
    "200\n"
    "201\t   \n"
    "202x\tNot a number\n"
    "203\tBell\x07inside\n"
    "204\tNot UTF-8 \xC3(\n"
    "205\tC1 control \xC2\x9B\n"
    "206\tOverlong \xC0\xAF\n"
    " 207\tIndented\n";

struct MakerCase {
  std::string name;
  std::string objectId;  // as the SysObjectID column writes it
  std::string maker;     // the Maker column's text
  long long value;       // the typed value it carries; -1: none
};

const MakerCase kMakers[] = {
    {"net_snmp", "1.3.6.1.4.1.8072.3.2.10", "net-snmp (8072)", 8072},
    {"leading_dot", ".1.3.6.1.4.1.9.1.1208", "ciscoSystems (9)", 9},
    {"number_alone", "1.3.6.1.4.1.8072", "net-snmp (8072)", 8072},
    {"reserved_zero", "1.3.6.1.4.1.0.1", "Reserved (0)", 0},
    {"remark_left_out", "1.3.6.1.4.1.95.1", "Rockwell Automation, Inc. (95)", 95},
    {"utf8_name", "1.3.6.1.4.1.3592.7", "Dr\xC3\xA4gerwerk AG & Co. KGaA (3592)", 3592},
    {"blanks_inside_made_one", "1.3.6.1.4.1.12345.1", "spaced name (12345)", 12345},
    {"largest_number", "1.3.6.1.4.1.4294967295", "Last Number (4294967295)", 4294967295LL},
    {"unregistered", "1.3.6.1.4.1.99999.1", "enterprise 99999 (unregistered)", 99999},
    // Entries refused when read: their numbers read as unregistered.
    {"control_byte_refused", "1.3.6.1.4.1.203.1", "enterprise 203 (unregistered)", 203},
    {"bad_utf8_refused", "1.3.6.1.4.1.204.1", "enterprise 204 (unregistered)", 204},
    {"c1_control_refused", "1.3.6.1.4.1.205.1", "enterprise 205 (unregistered)", 205},
    {"overlong_refused", "1.3.6.1.4.1.206.1", "enterprise 206 (unregistered)", 206},
    {"name_missing", "1.3.6.1.4.1.200", "enterprise 200 (unregistered)", 200},
    {"indented_line_skipped", "1.3.6.1.4.1.207", "enterprise 207 (unregistered)", 207},
    // Texts that name no enterprise.
    {"beyond_32_bits", "1.3.6.1.4.1.4294967296.1", "", -1},
    {"leading_zero_arc", "1.3.6.1.4.1.0777.1", "", -1},
    {"not_enterprises", "1.3.6.1.2.1.1", "", -1},
    {"arc_missing", "1.3.6.1.4.1.", "", -1},
    {"empty_arc_after", "1.3.6.1.4.1.8072..1", "", -1},
    {"trailing_dot", "1.3.6.1.4.1.8072.", "", -1},
    {"letters_after", "1.3.6.1.4.1.8072.x", "", -1},
    {"timeout", "TimeOut", "", -1},
    {"empty", "", "", -1},
};

class MakerTable : public RegistryTable<MakerTable, EnterpriseRegistry, MakerCase> {
 public:
  static void Read(EnterpriseRegistry& registry) {
    std::istringstream in(kRegistry);
    ASSERT_EQ(registry.Read(in), 7u);
  }
};

TEST_P(MakerTable, ColumnTextAndItsNumber) {
  const MakerCase& each = GetParam();
  const std::string maker = registry().Words(each.objectId);
  EXPECT_EQ(maker, each.maker);
  uint32_t number = 0;
  EXPECT_EQ(EnterpriseNumberInMaker(maker, &number), each.value >= 0);
  if (each.value >= 0) {
    EXPECT_EQ(number, static_cast<uint32_t>(each.value));
  }
}

INSTANTIATE_TEST_SUITE_P(Registry, MakerTable, ::testing::ValuesIn(kMakers), CaseName());

TEST(EnterpriseRegistry, FirstEntryOfANumberIsKept) {
  EnterpriseRegistry registry;
  std::istringstream in(kRegistry);
  registry.Read(in);
  EXPECT_EQ(registry.Find(8072), "net-snmp");
  EXPECT_EQ(registry.Find(201), "");
}

// Without a registry (libwireshark-data missing) no word claims anything.
TEST(EnterpriseRegistry, EmptyRegistrySaysNothing) {
  const EnterpriseRegistry registry;
  EXPECT_EQ(registry.Words("1.3.6.1.4.1.8072.3.2.10"), "");
}

// Names longer than the bound are refused, the bound itself taken.
TEST(EnterpriseRegistry, NameLengthBound) {
  EnterpriseRegistry registry;
  std::istringstream in("1\t" + std::string(kMostEnterpriseName, 'a') + "\n2\t" +
                        std::string(kMostEnterpriseName + 1, 'b') + "\n");
  EXPECT_EQ(registry.Read(in), 1u);
  EXPECT_EQ(registry.Find(1).size(), kMostEnterpriseName);
}

// --enterprise-file takes a regular file within the bounds, never waits on
// a FIFO or reads a device or a huge file; each refusal says why.
TEST(EnterpriseRegistry, GivenFileMustBeRegularBoundedAndHoldEntries) {
  ScratchDir dir("enterprise-files");
  const std::vector<RegistryFileCase> cases = RegistryFileCases(
      dir, "--enterprise-file", "enterprises.tsv", "# nothing but remarks\n\n", "8072\tnet-snmp\n");
  for (const RegistryFileCase& each : cases) {
    SCOPED_TRACE(each.path);
    EnterpriseRegistry registry;
    std::string error;
    std::string note;
    const bool taken = LoadEnterpriseRegistry(each.path, &registry, &error, &note);
    ExpectTakenOrRefused(each, taken, error, note);
    if (taken) {
      EXPECT_EQ(registry.Find(8072), "net-snmp");
    }
  }
}

}  // namespace
