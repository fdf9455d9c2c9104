// ShowHistory.
#include "scanhost/run/history_command.h"

#include <cctype>
#include <cstdio>
#include <regex>

#include "scanhost/output/text_escaping.h"
#include "scanhost/run/exit_status.h"
#include "scanhost/store/store_history.h"
#include "scanhost/store/store_target.h"
#include "scanhost/targets/target_grammar.h"
#include "util/diagnostics.h"

namespace {

// `text` as one address, without resolving names.
bool OneAddress(const std::string& text, uint32_t* address) {
  const HostResolver noNames = [](const std::string&, uint32_t*, std::string*) { return false; };
  AddressInterval interval{};
  std::string ignored;
  if (!ParseTarget(text, noNames, "", &interval, &ignored) || interval.first != interval.last)
    return false;
  *address = interval.first;
  return true;
}

// `text` as a hardware address, upper case with colons; "" when it is not one.
std::string HardwareAddress(const std::string& text) {
  static const std::regex kMac("([0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2}");
  if (!std::regex_match(text, kMac)) return "";
  std::string mac = text;
  for (char& c : mac)
    c = c == '-' ? ':' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return mac;
}

}  // namespace

int ShowHistory(const HostOptions& options) {
  uint32_t address = 0;
  const bool isAddress = OneAddress(options.history, &address);
  const std::string mac = isAddress ? "" : HardwareAddress(options.history);
  if (!isAddress && mac.empty()) {
    Complain("--history " + TerminalText(options.history) +
             ": expected one IPv4 address (198.18.0.1) or hardware address (0A:1B:2C:3D:4E:5F)");
    return kExitUsage;
  }
  std::string error;
  const std::unique_ptr<StoreConnection> store = OpenStore(options.store, &error);
  if (!store) {
    Complain(error);
    return kExitFailure;
  }
  std::vector<StoredObservation> seen;
  const bool read = isAddress ? ReadAddressObservations(*store, address, &seen, &error)
                              : ReadMacObservations(*store, mac, &seen, &error);
  if (!read) {
    Complain("--history: cannot read --store " + StoreName(options.store) + ": " +
             TerminalText(error));
    return kExitFailure;
  }
  const History history =
      isAddress ? AddressHistory(FormatAddress(address), seen) : MacHistory(mac, seen);
  const bool json = options.format == "json" || options.format == "jsonl";
  const std::string text = json ? HistoryJson(history) : HistoryTable(history);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Complain("--history: cannot write standard output");
    return kExitFailure;
  }
  return kExitOk;
}
