// SnmpCallBound, FinishBySeconds and what the calls of the tail wait on.
#include "scanhost/schedule/scan_estimate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scanhost/modules/column_facts.h"
#include "snmp_query/snmp_settings.h"

namespace {

SettingText FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? SettingText{true, value, std::strlen(value)} : SettingText{false, nullptr, 0};
}

}  // namespace

double SnmpCallBound() {
  SnmpSettings settings = kDefaultSnmpSettings;
  const SettingText unset{false, nullptr, 0};
  // A bad value makes the modules refuse to start; the default is then as
  // good a guess as any.
  ParseSnmpSettings(unset, FromEnvironment(kWaitVariable), FromEnvironment(kRetriesVariable),
                    settings);
  return settings.waitMilliseconds / 1000.0 * (settings.retries + 1);
}

double FinishBySeconds(uint64_t addresses, uint64_t waves, double callBound,
                       double startsPerSecond) {
  if (callBound <= 0) return 0;
  const double starting =
      startsPerSecond > 0 ? static_cast<double>(addresses) / startsPerSecond : 0;
  const double rounds = static_cast<double>(waves > 0 ? waves : 1) * callBound;
  return starting + callBound > rounds ? starting + callBound : rounds;
}

std::string CallWaits(const std::vector<std::string>& names, const std::vector<uint64_t>& inFlight,
                      double snmpBound) {
  std::string waits;
  bool snmpSaid = false;
  for (size_t i = 0; i < names.size() && i < inFlight.size(); ++i) {
    if (inFlight[i] == 0) continue;
    std::string wait;
    if (WaitsForSnmp(names[i])) {
      if (snmpSaid) continue;
      snmpSaid = true;
      char text[48];
      std::snprintf(text, sizeof text, "SNMP wait %g s", snmpBound);
      wait = text;
    } else {
      wait = names[i] + " calls";
    }
    waits += (waits.empty() ? "" : ", ") + wait;
  }
  return waits;
}

double FinishBy(uint64_t scanned, const std::vector<std::string>& names,
                const ScanSettings& settings, uint64_t waves, double snmpBound) {
  bool anySnmp = false;
  for (const std::string& name : names) anySnmp = anySnmp || WaitsForSnmp(name);
  if (!anySnmp) return 0;
  // Silent columns start kPaceBurst calls per pace age; --rate may be slower.
  const GateSettings& gate = settings.gate;
  double startsPerSecond = gate.paceAge.count() > 0 ? static_cast<double>(gate.paceBurst) * 1000.0 /
                                                          static_cast<double>(gate.paceAge.count())
                                                    : 0;
  if (gate.addressRate > 0 && gate.addressRate < startsPerSecond)
    startsPerSecond = gate.addressRate;
  return FinishBySeconds(scanned, waves, snmpBound, startsPerSecond);
}
