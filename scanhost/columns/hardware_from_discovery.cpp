// TakeHardwareFromDiscovery: discovery's ARP answers as the module's texts.
#include "scanhost/columns/hardware_from_discovery.h"

#include "link_layer/format_hardware_address.h"
#include "scanhost/modules/known_columns.h"
#include "scanhost/modules/plugin_set.h"

void TakeHardwareFromDiscovery(const std::vector<ChosenColumn>& chosen,
                               const DiscoveryResult& found, std::vector<ScanColumn>* columns) {
  const KnownColumn* hardwareColumn = KnownColumnTitled(kHardwareAddressColumn);
  for (size_t i = 0; i < chosen.size() && i < columns->size(); ++i) {
    // Another module under the same title may mean something else by it.
    if (chosen[i].plugin == nullptr || chosen[i].name != kHardwareAddressColumn ||
        ModuleFileName(chosen[i].plugin->path()) != hardwareColumn->moduleFile)
      continue;
    (*columns)[i].known = [&found](uint32_t address, char* text, int32_t textSize) {
      uint8_t hardware[6];
      return HardwareOf(found, address, hardware) && WriteHardwareAddress(hardware, text, textSize);
    };
  }
}
