// Feeds arbitrary datagrams to the judge of SNMPv3 answers, through the
// whole exchange over scripted socket steps: discovery is answered by a
// net-snmp agent's real Report, then the input is the answer to the
// request. The first byte picks the user (noAuthNoPriv, MD5 authNoPriv,
// SHA/AES authPriv, the agent's own users); the second can have the digest
// made right, so the fuzzer gets past it to decryption and the scoped PDU.
#include <cstdint>
#include <cstring>
#include <vector>

#include "snmp_query/crypto.h"
#include "snmp_query/request_ids.h"
#include "snmp_query/system_columns.h"
#include "snmp_query/usm_query.h"
#include "tests/fakes/fake_agent_socket.h"

namespace {

// snmpd's Report to a discovery, its msgID made that of ours (1000001).
const std::vector<uint8_t> kDiscoveryReport = {
    0x30, 0x71, 0x02, 0x01, 0x03, 0x30, 0x11, 0x02, 0x04, 0x00, 0x0F, 0x42, 0x41, 0x02, 0x03,
    0x00, 0xFF, 0xE3, 0x04, 0x01, 0x00, 0x02, 0x01, 0x03, 0x04, 0x21, 0x30, 0x1F, 0x04, 0x11,
    0x80, 0x00, 0x1F, 0x88, 0x80, 0x57, 0x40, 0x2B, 0x2A, 0x9E, 0xC3, 0x1E, 0x6B, 0x00, 0x00,
    0x00, 0x00, 0x02, 0x01, 0x01, 0x02, 0x01, 0x0C, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x30,
    0x36, 0x04, 0x11, 0x80, 0x00, 0x1F, 0x88, 0x80, 0x57, 0x40, 0x2B, 0x2A, 0x9E, 0xC3, 0x1E,
    0x6B, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0xA8, 0x1F, 0x02, 0x04, 0x7C, 0xA7, 0x52, 0x81,
    0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x11, 0x30, 0x0F, 0x06, 0x0A, 0x2B, 0x06, 0x01,
    0x06, 0x03, 0x0F, 0x01, 0x01, 0x04, 0x00, 0x41, 0x01, 0x01,
};

struct FuzzUser {
  UsmUser user;
  uint8_t authKey[kMostDigestSize];  // localised to the agent's engine
};

void MakeUser(const char* name, AuthProtocol auth, const char* authPassword, PrivProtocol priv,
              const char* privPassword, const ByteView& engine, FuzzUser* made) {
  SnmpSecurity security = kDefaultSnmpSecurity;
  security.version = SnmpVersion::V3;
  security.userLength = std::strlen(name);
  std::memcpy(security.user, name, security.userLength);
  security.auth = auth;
  security.authPasswordLength = std::strlen(authPassword);
  std::memcpy(security.authPassword, authPassword, security.authPasswordLength);
  security.priv = priv;
  security.privPasswordLength = std::strlen(privPassword);
  std::memcpy(security.privPassword, privPassword, security.privPasswordLength);
  if (!MakeUsmUser(security, &made->user)) __builtin_trap();
  if (auth != AuthProtocol::None &&
      !LocalizeKey(DigestOf(auth), made->user.authKey, engine.bytes, engine.length, made->authKey))
    __builtin_trap();
}

FuzzUser users[3];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!StartCrypto()) __builtin_trap();
  V3Reply discovery;
  if (!ReadV3Message(kDiscoveryReport.data(), kDiscoveryReport.size(), &discovery))
    __builtin_trap();
  MakeUser("plainuser", AuthProtocol::None, "", PrivProtocol::None, "", discovery.engineId,
           &users[0]);
  MakeUser("authuser", AuthProtocol::Md5, "fuzzpassword1", PrivProtocol::None, "",
           discovery.engineId, &users[1]);
  MakeUser("fuzzuser", AuthProtocol::Sha1, "fuzzpassword1", PrivProtocol::Aes128, "fuzzprivpass1",
           discovery.engineId, &users[2]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size - 2 > static_cast<size_t>(kReplyCapacity)) return 0;
  const FuzzUser& chosen = users[data[0] % 3];
  const bool sign = (data[1] & 0x01) != 0;
  const SystemObject object = (data[1] & 0x02) != 0 ? kSysUpTime : kSysDescr;
  std::vector<uint8_t> answer(data + 2, data + size);
  V3Reply read;
  const std::size_t authSize = AuthParamsSize(chosen.user.auth);
  if (sign && authSize > 0 && ReadV3Message(answer.data(), answer.size(), &read) &&
      read.authLength == authSize) {
    std::memset(answer.data() + read.authOffset, 0, authSize);
    uint8_t mac[kMostDigestSize];
    const DigestKind kind = DigestOf(chosen.user.auth);
    if (Hmac(kind, chosen.authKey, DigestSize(kind), answer.data(), answer.size(), mac))
      std::memcpy(answer.data() + read.authOffset, mac, authSize);
  }

  scriptedSocket = ScriptedSocket{};
  scriptedSocket.random = {0x00, 0x0F, 0x42, 0x40};  // msgIDs from 1000001
  StartRequestIds(true);
  StartUsmQueries();
  scriptedSocket.events = {DatagramEvent(kDiscoveryReport), DatagramEvent(answer)};
  ReplyBuffer reply;
  V3Failure failure = V3Failure::None;
  AgentEndpoint endpoint;
  endpoint.waitMilliseconds = 1000;
  const QueryOutcome outcome = UsmQuery(0x0100007F, object, reply, endpoint, chosen.user, &failure);
  if (outcome == QueryOutcome::Answered && reply.judgement.verdict == ReplyVerdict::Value) {
    const SnmpValue& value = reply.judgement.value;
    // The value lies inside the reply buffer, whether received or decrypted there.
    if (value.length < 0 || value.bytes < reply.bytes ||
        value.bytes + value.length > reply.bytes + reply.received)
      __builtin_trap();
    char text[64];
    text[0] = '\0';
    (object.arc == kSysUpTime.arc ? kUptimeColumn : kDescriptionColumn)
        .write(value, text, sizeof text);
  }
  (void)V3FailureNote(failure);
  return 0;
}
