// The failure channel's steps, scripted for the core tests: every
// descriptor is of the scripted kind, every record is kept.
#include "snmp_query/failure_channel.h"
#include "tests/fakes/fake_agent_socket.h"

FailureChannelKind KindOfFailureChannel(int32_t /*channel*/) {
  return scriptedSocket.failureChannelKind;
}

void WriteFailureRecord(int32_t channel, const uint8_t* record, std::size_t length) {
  scriptedSocket.failureRecords.emplace_back(channel,
                                             std::vector<uint8_t>(record, record + length));
}
