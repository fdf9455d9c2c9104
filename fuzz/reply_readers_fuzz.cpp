// Feeds arbitrary datagrams to the judge of v1/v2c replies and the columns'
// writers: nothing may be read outside the received bytes or written
// outside the column buffer. The first byte sets the text's size, the last
// picks the question (column, version, community).
#include <cstdint>
#include <cstring>

#include "fuzz/exact_bytes.h"
#include "snmp_query/community_request.h"
#include "snmp_query/reply_buffer.h"
#include "snmp_query/reply_value.h"
#include "snmp_query/system_columns.h"

namespace {

// A community that needs long-form lengths, so the fixed layout moves.
const char kLongCommunity[] =
    "lab-cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"
    "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"
    "cccccc";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kReplyCapacity)) size = kReplyCapacity;
  // The judge gets exactly the received bytes.
  const auto received = ExactBytes(data, size);
  const uint8_t choice = size > 0 ? data[size - 1] : 0;
  const int32_t textSize = size > 0 ? data[0] % 64 : 1;
  const SystemColumn& column = (choice & 0x40) != 0 ? kUptimeColumn : kDescriptionColumn;
  const bool longCommunity = (choice & 0x80) != 0;
  const CommunityQuestion question{
      static_cast<uint8_t>(choice & 0x01), longCommunity ? kLongCommunity : kDefaultCommunity,
      longCommunity ? sizeof kLongCommunity - 1 : kDefaultCommunityLength, column.object};
  const ReplyJudgement judgement =
      JudgeCommunityReply(question, size > 0 ? received.get() : nullptr, size);
  char* text = new char[static_cast<size_t>(textSize) + 1];
  text[0] = '\0';
  if (judgement.verdict == ReplyVerdict::Value) column.write(judgement.value, text, textSize);
  delete[] text;
  return 0;
}
