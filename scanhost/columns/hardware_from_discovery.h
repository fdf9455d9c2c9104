// The ARP MAC column's texts that discovery already learned: the ARP reply
// that found an address up carried its hardware address, so the module need
// not ask again (nor wait again for a slow host).
#pragma once

#include <vector>

#include "scanhost/columns/scan_columns.h"
#include "scanhost/discovery/host_discovery.h"
#include "scanhost/schedule/scan_scheduler.h"

// Gives the shipped ARP MAC module's column among `chosen` (at the same
// position in `columns`) the texts of the hardware addresses in `found`,
// written as the module writes them; that module is then called only for
// the other addresses. `found` outlives the scan.
void TakeHardwareFromDiscovery(const std::vector<ChosenColumn>& chosen,
                               const DiscoveryResult& found, std::vector<ScanColumn>* columns);
