// Feeds arbitrary texts to the parsers of the SNMP settings as the
// environment hands them: community, wait, retries, port, version, the v3
// user's six variables and the failure descriptor. The input is cut at NUL
// bytes into the texts; each is given in an allocation of exactly its size.
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/exact_bytes.h"
#include "snmp_query/snmp_security.h"
#include "snmp_query/snmp_settings.h"
#include "snmp_query/v3_failure.h"

namespace {

constexpr size_t kTexts = 9;
constexpr int32_t kBounds[] = {10, 65535, 2000000000, 2147483647};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::unique_ptr<uint8_t[]>> copies;
  SettingText texts[kTexts] = {};
  size_t start = 0;
  size_t count = 0;
  for (size_t at = 0; at <= size && count < kTexts; ++at) {
    if (at < size && data[at] != 0) continue;
    copies.push_back(ExactBytes(data + start, at - start));
    // An empty piece stands for an unset variable.
    texts[count] = {at > start, reinterpret_cast<const char*>(copies.back().get()), at - start};
    ++count;
    start = at + 1;
  }
  SnmpSettings settings = kDefaultSnmpSettings;
  if (ParseSnmpSettings(texts[0], texts[1], texts[2], settings)) {
    if (settings.communityLength == 0 || settings.communityLength > kMostCommunity ||
        settings.waitMilliseconds <= 0 || settings.waitMilliseconds > kMostWaitMilliseconds ||
        settings.retries < 0 || settings.retries > kMostRetries)
      __builtin_trap();
  }
  uint16_t port = 161;
  if (ParseSnmpPort(texts[3], port) && port == 0) __builtin_trap();
  const int32_t descriptor = FailureChannelOf(texts[3]);
  if (descriptor < -1 || descriptor > 65535) __builtin_trap();
  SnmpVersion version;
  (void)ParseSnmpVersion(texts[4], version);
  const SecurityTexts security{texts[4], texts[5], texts[6], texts[7], texts[8], texts[0]};
  SnmpSecurity parsed = kDefaultSnmpSecurity;
  if (ParseSnmpSecurity(security, parsed) == SecurityProblem::None &&
      (parsed.userLength > kMostUserName || parsed.authPasswordLength > kMostPassword ||
       parsed.privPasswordLength > kMostPassword))
    __builtin_trap();
  int32_t value = 0;
  if (texts[2].set) {
    // The bound picked by the input's size, up to the largest int32.
    const int32_t most = kBounds[size % (sizeof kBounds / sizeof kBounds[0])];
    if (ParseBoundedDecimal(texts[2].text, texts[2].length, most, value) &&
        (value < 0 || value > most))
      __builtin_trap();
  }
  return 0;
}
