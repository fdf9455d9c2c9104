// Feeds arbitrary datagrams to the reply readers: nothing may be read outside
// the received bytes or written outside the column buffer.
#include <cstdint>
#include <cstring>

#include "agentclock/uptime.h"
#include "agentlabel/read_description.h"
#include "fuzz/exact_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kReplyCapacity)) size = kReplyCapacity;
  // The readers get exactly the received bytes.
  const auto received = ExactBytes(data, size);
  const ReceivedReply reply(size > 0 ? received.get() : nullptr, static_cast<int32_t>(size));
  const int32_t textSize = size > 0 ? data[0] % 64 : 1;
  char* text = new char[static_cast<size_t>(textSize) + 1];
  text[0] = '\0';
  ReadDescription(reply, text, textSize);
  ReadUptime(reply, text, textSize);
  delete[] text;
  return 0;
}
