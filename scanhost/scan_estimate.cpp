// SnmpCallBound and FinishBySeconds.
#include "scanhost/scan_estimate.h"

#include <cstdlib>
#include <cstring>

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
  ParseSnmpSettings(unset, FromEnvironment("PROBE_SNMP_WAIT"),
                    FromEnvironment("PROBE_SNMP_RETRIES"), settings);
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
