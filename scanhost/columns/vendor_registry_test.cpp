// The Vendor lookup as a table of hardware addresses against a small copy of
// the IEEE registry's files (MA-L, MA-M and MA-S entries, and malformed
// ones), and the errors of --vendor-file (no regular file, over the bounds).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scanhost/columns/registry_tests.h"
#include "scanhost/columns/vendor_registry.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"

namespace {

struct LookupCase {
  std::string name;
  std::string address;  // as the ARP MAC column writes it
  std::string vendor;
  std::string words = "";  // the column's text; "" when that is `vendor`
};

const LookupCase kLookups[] = {
    {"ma_l", "00:00:0C:12:34:56", "Cisco Systems, Inc"},
    {"ma_l_lower_case", "00:00:0c:ab:cd:ef", "Cisco Systems, Inc"},
    {"ma_l_dashes", "00-00-0C-12-34-56", "Cisco Systems, Inc"},
    {"first_entry_kept", "00:00:0C:00:00:00", "Cisco Systems, Inc"},
    // An MA-S block inside an MA-L prefix: the longer prefix wins.
    {"ma_s_first_address", "70:B3:D5:F2:F0:00", "TELEPLATFORMS"},
    {"ma_s_last_address", "70:B3:D5:F2:FF:FF", "TELEPLATFORMS"},
    {"beside_ma_s_falls_back_to_ma_l", "70:B3:D5:F3:00:00", "IEEE Registration Authority"},
    {"below_ma_s_falls_back_to_ma_l", "70:B3:D5:F2:EF:FF", "IEEE Registration Authority"},
    {"ma_m", "20:85:93:A1:23:45", "H3 Industries, Inc."},
    {"ma_m_last_address", "20:85:93:AF:FF:FF", "H3 Industries, Inc."},
    {"ma_m_private", "74:1A:E0:9F:00:01", "Private"},
    {"beside_ma_m_unknown", "20:85:93:B0:00:00", "", "(unregistered)"},
    {"unknown_prefix", "00:00:0A:12:34:56", "", "(unregistered)"},
    // Locally administered (bit 1 of the first byte), even when listed.
    {"local_listed", "0A:1B:2C:3D:4E:10", "", "(locally administered)"},
    {"local_cisco_bits", "02:00:0C:12:34:56", "", "(locally administered)"},
    // A group address (bit 0) is no device's own: nothing to say.
    {"group_address", "01:00:0C:12:34:56", "", ""},
    {"broadcast", "FF:FF:FF:FF:FF:FF", "", ""},
    // Malformed registry entries give nothing.
    {"entry_without_base_line", "00:00:0D:00:00:01", "", "(unregistered)"},
    {"entry_whose_lines_disagree", "00:00:0E:00:00:01", "", "(unregistered)"},
    {"entry_whose_other_prefix_is_absent", "00:00:0F:00:00:01", "", "(unregistered)"},
    {"entry_not_a_block", "A0:00:00:12:30:00", "", "(unregistered)"},
    {"entry_whole_range", "A0:00:01:00:00:00", "", "(unregistered)"},
    {"entry_without_organisation", "00:00:10:00:00:01", "", "(unregistered)"},
    {"base_line_alone", "00:00:0B:00:00:01", "", "(unregistered)"},
    // Texts that are no hardware address.
    {"empty", "", ""},
    {"timeout", "TimeOut", ""},
    {"five_bytes", "00:00:0C:12:34", ""},
    {"not_hex", "00:00:0C:12:34:5G", ""},
    {"one_digit_too_many", "00:00:0C:12:34:567", ""},
    {"mixed_separators", "00:00-0C:12:34:56", ""},
    {"no_separators", "00000C123456", ""},
};

class LookupTable : public RegistryTable<LookupTable, VendorRegistry, LookupCase> {
 public:
  static void Read(VendorRegistry& registry) {
    size_t added = 0;
    std::string error;
    ASSERT_TRUE(registry.ReadFile(VENDOR_FIXTURE, &added, &error)) << error;
  }
};

TEST_P(LookupTable, FindsTheOrganisation) {
  EXPECT_EQ(registry().Find(GetParam().address), GetParam().vendor);
}

// The column says why no organisation shows, so that an unknown maker reads
// apart from a cell nobody asked about.
TEST_P(LookupTable, ColumnWords) {
  const LookupCase& each = GetParam();
  EXPECT_EQ(registry().Words(each.address), each.vendor.empty() ? each.words : each.vendor);
}

// Without a registry (ieee-data missing) no word claims anything.
TEST(VendorRegistry, EmptyRegistrySaysNothing) {
  const VendorRegistry registry;
  EXPECT_EQ(registry.Words("00:00:0C:12:34:56"), "");
  EXPECT_EQ(registry.Words("0A:1B:2C:3D:4E:10"), "");
}

INSTANTIATE_TEST_SUITE_P(Registry, LookupTable, ::testing::ValuesIn(kLookups), CaseName());

// The registry's files as ieee-data installs them end lines with CRLF; the
// same entries with LF read the same.
TEST(VendorRegistry, LineEndsDoNotMatter) {
  std::istringstream unix(
      "00-00-0C   (hex)\t\tCisco Systems, Inc\n"
      "00000C     (base 16)\t\tCisco Systems, Inc\n");
  VendorRegistry registry;
  EXPECT_EQ(registry.Read(unix), 1u);
  EXPECT_EQ(registry.Find("00:00:0C:01:02:03"), "Cisco Systems, Inc");
}

// --vendor-file takes a regular file within the bounds, never waits on a
// FIFO or reads a device or a huge file; each refusal says why.
TEST(VendorRegistry, GivenFilesMustBeRegularBoundedAndHoldEntries) {
  ScratchDir dir("vendor-files");
  // A prefix the fixture does not hold, so that the file adds an entry.
  const std::string entry =
      "FC-FC-FC   (hex)\t\tExample Org\r\n"
      "FCFCFC     (base 16)\t\tExample Org\r\n";
  const std::vector<RegistryFileCase> cases =
      RegistryFileCases(dir, "--vendor-file", "oui.txt", "OUI/MA-L  Organization\r\n\r\n", entry);
  for (const RegistryFileCase& each : cases) {
    SCOPED_TRACE(each.path);
    VendorRegistry registry;
    std::string error;
    std::string note;
    const bool taken = LoadVendorRegistry({VENDOR_FIXTURE, each.path}, &registry, &error, &note);
    ExpectTakenOrRefused(each, taken, error, note);
  }
  VendorRegistry registry;
  std::string error;
  std::string note;
  ASSERT_TRUE(LoadVendorRegistry({VENDOR_FIXTURE}, &registry, &error, &note)) << error;
  EXPECT_EQ(note, "");
  EXPECT_EQ(registry.Find("20:85:93:A1:23:45"), "H3 Industries, Inc.");
}

}  // namespace
