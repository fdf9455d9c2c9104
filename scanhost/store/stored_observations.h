// What the store says about addresses: the last observation of each one,
// and an address's or a hardware address's every observation in order.
// Everything read is checked and bounded (stored_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/store/store_connection.h"
#include "scanhost/targets/address_set.h"

// A stored cell's states. A local failure is a call that lacked a local
// resource: unknown, neither an answer nor silence.
constexpr const char* kAnswered = "answered";
constexpr const char* kSilent = "silent";
constexpr const char* kLocalFailure = "local failure";

struct StoredCell {
  std::string column;
  std::string state;  // answered, silent, not asked, local failure
  std::string text;
};

// One address in one scan.
struct StoredObservation {
  uint64_t scan = 0;    // scans are numbered in the order they began
  std::string started;  // the scan's start
  uint32_t address = 0;
  bool down = false;   // discovery found it down (no cells; none either where
                       // nothing answered)
  bool quiet = false;  // asked, and every column silent (no cells)
  std::vector<StoredCell> cells;
};

// The most rows one reading takes; a larger answer is refused.
constexpr size_t kStoredRowsLimit = 20'000'000;

// Of `targets`, each address whose last observation (whichever scan made
// it) found it asked, with that observation's cells (none when quiet) and
// its scan's start, in address order. An address last found down is left
// out.
bool ReadLastObservations(StoreConnection& connection, const AddressSet& targets,
                          std::vector<StoredObservation>* last, std::string* error);

// The columns of which scan `scan` recorded a cell.
bool ReadScanColumns(StoreConnection& connection, uint64_t scan, std::vector<std::string>* columns,
                     std::string* error);

// Every observation of `address`, down ones included, in scan order.
bool ReadAddressObservations(StoreConnection& connection, uint32_t address,
                             std::vector<StoredObservation>* seen, std::string* error);

// What ReadMacObservations asks (? the upper-case hardware address): the
// index cells_by_mac serves it.
constexpr const char* kMacObservationsQuery =
    "SELECT c.scan_id, s.started, c.address, c.column_name, c.state, c.text FROM cells c JOIN "
    "scans s ON s.id = c.scan_id WHERE c.column_name = 'ARP MAC' AND UPPER(c.text) = ? ORDER BY "
    "c.scan_id, c.address";

// Every observation whose ARP MAC cell is `mac` (any case), in scan order,
// with that cell only.
bool ReadMacObservations(StoreConnection& connection, const std::string& mac,
                         std::vector<StoredObservation>* seen, std::string* error);
