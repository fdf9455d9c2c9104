// Feeds arbitrary texts to the target grammar: one target parsed with a
// resolver that refuses every name, so nothing leaves the machine, and the
// text cut into targets as a command line's list is.
#include <cstdint>
#include <string>

#include "scanhost/targets/target_grammar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const HostResolver refuse = [](const std::string&, uint32_t*, std::string* error) {
    *error = "no names while fuzzing";
    return false;
  };
  AddressInterval interval{};
  std::string error;
  if (ParseTarget(text, refuse, "--port-option", &interval, &error)) {
    if (interval.first > interval.last) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  for (const std::string& target : SplitTargets(text)) {
    if (target.size() > TargetSplitter::kLongestTarget) __builtin_trap();
    (void)ParseTarget(target, refuse, "--port-option", &interval, &error);
  }
  return 0;
}
