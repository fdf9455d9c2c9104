// UsmQuery: discovery, then the secured request; the judge of each datagram
// checks msgID, digest and PDU, decrypts, and finds the value.
#include "snmp_query/usm_query.h"

#include <atomic>
#include <cstring>

#include "platform_io/monotonic_clock.h"
#include "snmp_query/engine_cache.h"
#include "snmp_query/reply_value.h"
#include "snmp_query/request_ids.h"
#include "snmp_query/time_window.h"

namespace {

// A salt counter for the privacy protocols, started at Init at a random
// point; the message identifiers come from ReserveRequestIds.
std::atomic<uint32_t> nextSalt{0};

void PutBe32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

bool SameBytes(const uint8_t* a, const uint8_t* b, std::size_t length) {
  uint8_t difference = 0;
  for (std::size_t i = 0; i < length; ++i)
    difference = static_cast<uint8_t>(difference | (a[i] ^ b[i]));
  return difference == 0;
}

// The keys of one agent's engine.
struct LocalKeys {
  uint8_t auth[kMostDigestSize];
  uint8_t priv[kMostKeySize];
};

bool Localize(const UsmUser& user, const AgentEngine& engine, LocalKeys* keys) {
  if (user.auth == AuthProtocol::None) return true;
  const DigestKind kind = DigestOf(user.auth);
  if (!LocalizeKey(kind, user.authKey, engine.id, engine.idLength, keys->auth)) return false;
  return user.priv == PrivProtocol::None ||
         LocalizePrivKey(kind, user.priv, user.privKey, engine.id, engine.idLength, keys->priv);
}

// The IV of a message: AES's is boots, time and the salt; DES's the pre-IV
// (the key's last 8 bytes) XOR the salt.
void MakeIv(PrivProtocol priv, const uint8_t* key, uint32_t boots, uint32_t time,
            const uint8_t* salt, uint8_t* iv) {
  if (priv == PrivProtocol::Des) {
    for (int i = 0; i < 8; ++i) iv[i] = static_cast<uint8_t>(key[8 + i] ^ salt[i]);
    return;
  }
  PutBe32(iv, boots);
  PutBe32(iv + 4, time);
  std::memcpy(iv + 8, salt, 8);
}

bool Cipher(CipherDirection direction, PrivProtocol priv, const uint8_t* key, const uint8_t* iv,
            const uint8_t* in, std::size_t length, uint8_t* out) {
  if (priv == PrivProtocol::Des) return DesCbc(direction, key, iv, in, length, out);
  return AesCfb128(direction, key, PrivKeySize(priv), iv, in, length, out);
}

// What the judge learnt from the datagram it took, and its scratch room.
struct UsmFindings {
  V3Failure report;    // the counter a Report named
  bool outsideWindow;  // an authenticated answer out of the time window
  bool clockMoved;     // an authenticated Report gave the agent's boots and time
  AgentEngine engine;  // discovery's engine, or the corrected clock
  bool decrypted;      // the value lies in `plain`
  std::size_t plainLength;
  uint8_t scratch[kReplyCapacity];  // the message with its digest zeroed
  uint8_t plain[kReplyCapacity];
};

// What the request asks and with which keys, the message of the attempt
// being sent and how many were; `found` is where the judge writes.
struct UsmQuestion {
  uint32_t firstId;  // the request-id, and the first attempt's msgID
  int32_t sent;      // attempts written so far
  bool discovery;
  const UsmUser* user;
  const LocalKeys* keys;
  const AgentEngine* engine;
  SystemObject object;
  UsmFindings* found;
  V3Message message;
};

// Whether `msgId` is that of an attempt already sent: an answer to any of
// them counts.
bool SentMessageId(const UsmQuestion& question, uint32_t msgId) {
  for (int32_t attempt = 0; attempt < question.sent; ++attempt)
    if (AttemptMessageId(question.firstId, attempt) == msgId) return true;
  return false;
}

ReplyJudgement NoValue() { return {ReplyVerdict::NoValue, {0, nullptr, 0}}; }
ReplyJudgement NotOurs() { return {ReplyVerdict::NotOurs, {0, nullptr, 0}}; }

ReplyJudgement JudgeDiscovery(const V3Reply& v3, UsmFindings& found) {
  if (v3.engineId.length == 0 || v3.engineId.length > kMostEngineId) return NotOurs();
  std::memcpy(found.engine.id, v3.engineId.bytes, v3.engineId.length);
  found.engine.idLength = v3.engineId.length;
  found.engine.boots = v3.boots;
  found.engine.time = v3.time;
  found.engine.learntAt = NowMilliseconds();
  return NoValue();
}

ReplyJudgement JudgeUsmReply(const void* context, const uint8_t* bytes, std::size_t received) {
  const UsmQuestion& question = *static_cast<const UsmQuestion*>(context);
  UsmFindings& found = *question.found;
  V3Reply v3;
  if (received > sizeof found.scratch || !ReadV3Message(bytes, received, &v3) ||
      !SentMessageId(question, v3.msgId))
    return NotOurs();
  if (question.discovery) return JudgeDiscovery(v3, found);
  const UsmUser& user = *question.user;
  const bool auth = user.auth != AuthProtocol::None;
  const bool priv = user.priv != PrivProtocol::None;
  const std::size_t authSize = AuthParamsSize(user.auth);
  const bool authenticated = (v3.flags & kV3FlagAuth) != 0;
  if (authenticated) {
    // A digest that fails is a forgery or another's: not an answer to us.
    if (!auth || v3.authLength != authSize || v3.engineId.length != question.engine->idLength ||
        !SameBytes(v3.engineId.bytes, question.engine->id, v3.engineId.length))
      return NotOurs();
    std::memcpy(found.scratch, bytes, received);
    std::memset(found.scratch + v3.authOffset, 0, authSize);  // the digest covers zeros there
    uint8_t mac[kMostDigestSize];
    if (!Hmac(DigestOf(user.auth), question.keys->auth, DigestSize(DigestOf(user.auth)),
              found.scratch, received, mac) ||
        !SameBytes(bytes + v3.authOffset, mac, authSize))
      return NotOurs();
  }
  ByteView scoped = v3.data;
  if (v3.encrypted) {
    if (!authenticated || !priv || v3.privParams.length != 8 ||
        v3.data.length > sizeof found.plain ||
        (user.priv == PrivProtocol::Des && v3.data.length % 8 != 0))
      return NotOurs();
    uint8_t iv[16];
    MakeIv(user.priv, question.keys->priv, v3.boots, v3.time, v3.privParams.bytes, iv);
    if (!Cipher(CipherDirection::Decrypt, user.priv, question.keys->priv, iv, v3.data.bytes,
                v3.data.length, found.plain))
      return NotOurs();
    scoped = ByteView{found.plain, v3.data.length};
  }
  ScopedPduReply pdu;
  if (!ReadScopedPdu(scoped.bytes, scoped.length, &pdu)) return NotOurs();
  if (pdu.pduTag == kReportPdu) {
    // Reports of an unknown user or a wrong digest come unauthenticated.
    found.report = pdu.report;
    // Only an authenticated Report may move our idea of the agent's clock.
    if (authenticated && pdu.report == V3Failure::NotInTimeWindow) {
      found.engine = *question.engine;
      found.engine.boots = v3.boots;
      found.engine.time = v3.time;
      found.engine.learntAt = NowMilliseconds();
      found.clockMoved = true;
    }
    return NoValue();
  }
  // A response to a secured request must itself be as secure.
  if (pdu.pduTag != kGetResponsePdu || pdu.requestId != question.firstId || authenticated != auth ||
      v3.encrypted != priv)
    return NotOurs();
  // Ours, but stale or from an engine that is not the one we know: a
  // replay of an old answer must not pass for a new one.
  if (authenticated && !InTimeWindow(*question.engine, v3.boots, v3.time, NowMilliseconds())) {
    found.outsideWindow = true;
    return NoValue();
  }
  found.decrypted = v3.encrypted;
  found.plainLength = pdu.whole.length;
  return JudgeAnswerValue(question.object, pdu.whole.bytes, pdu.whole.length);
}

// Discovery's message: an empty, reportable, unauthenticated request whose
// Report carries the agent's engine ID, boots and time.
bool WriteDiscovery(uint32_t msgId, UsmQuestion& question) {
  ScopedPdu pdu;
  const V3Header header{msgId, kV3FlagReportable, {}, 0, 0, {}, 0, {}};
  return BuildScopedPdu(ByteView{}, question.firstId, true, 0, pdu) &&
         BuildV3Message(header, ByteView{pdu.bytes, pdu.size}, false, question.message);
}

// The secured request for the question's object, with the agent's clock as
// it stands now and a salt of its own.
bool WriteSecured(uint32_t msgId, UsmQuestion& question) {
  const UsmUser& user = *question.user;
  const AgentEngine& engine = *question.engine;
  const LocalKeys& keys = *question.keys;
  const bool auth = user.auth != AuthProtocol::None;
  const bool priv = user.priv != PrivProtocol::None;
  const uint32_t time = EngineTimeNow(engine, NowMilliseconds());

  ScopedPdu pdu;
  if (!BuildScopedPdu(ByteView{engine.id, engine.idLength}, question.firstId, false,
                      question.object.arc, pdu))
    return false;
  ByteView data{pdu.bytes, pdu.size};
  uint8_t salt[8];
  uint8_t cipherText[kMostScopedPdu];
  if (priv) {
    const uint32_t count = nextSalt.fetch_add(1, std::memory_order_relaxed);
    PutBe32(salt, user.priv == PrivProtocol::Des ? engine.boots : msgId);
    PutBe32(salt + 4, count);
    // DES takes whole blocks: the scoped PDU's own length tells where it ends.
    std::size_t length = pdu.size;
    if (user.priv == PrivProtocol::Des) {
      while (length % 8 != 0) pdu.bytes[length++] = 0;
    }
    uint8_t iv[16];
    MakeIv(user.priv, keys.priv, engine.boots, time, salt, iv);
    if (!Cipher(CipherDirection::Encrypt, user.priv, keys.priv, iv, pdu.bytes, length, cipherText))
      return false;
    data = ByteView{cipherText, length};
  }
  const std::size_t authSize = AuthParamsSize(user.auth);
  const uint8_t flags =
      static_cast<uint8_t>(kV3FlagReportable | (auth ? kV3FlagAuth : 0) | (priv ? kV3FlagPriv : 0));
  const V3Header header{msgId,
                        flags,
                        ByteView{engine.id, engine.idLength},
                        engine.boots,
                        time,
                        ByteView{reinterpret_cast<const uint8_t*>(user.name), user.nameLength},
                        authSize,
                        priv ? ByteView{salt, 8} : ByteView{}};
  V3Message& message = question.message;
  if (!BuildV3Message(header, data, priv, message)) return false;
  if (auth) {
    uint8_t mac[kMostDigestSize];
    if (!Hmac(DigestOf(user.auth), keys.auth, DigestSize(DigestOf(user.auth)), message.bytes,
              message.size, mac))
      return false;
    std::memcpy(message.bytes + message.authOffset, mac, authSize);
  }
  return true;
}

// The exchange's RequestWriter: each attempt's message under its own msgID.
bool WriteAttempt(void* context, int32_t attempt, const uint8_t** bytes, std::size_t* size) {
  UsmQuestion& question = *static_cast<UsmQuestion*>(context);
  const uint32_t msgId = AttemptMessageId(question.firstId, attempt);
  if (!(question.discovery ? WriteDiscovery(msgId, question) : WriteSecured(msgId, question)))
    return false;
  question.sent = attempt + 1;
  *bytes = question.message.bytes;
  *size = question.message.size;
  return true;
}

QueryOutcome Exchange(uint32_t address, ReplyBuffer& reply, const AgentEndpoint& endpoint,
                      UsmQuestion& question) {
  question.firstId = ReserveRequestIds(endpoint.attempts);
  question.sent = 0;
  const AgentExchange exchange{nullptr, 0, JudgeUsmReply, &question, WriteAttempt, &question};
  return ExchangeWithAgent(address, exchange, reply, endpoint);
}

// Discovery: the agent's engine, from the Report to an empty request.
QueryOutcome Discover(uint32_t address, ReplyBuffer& reply, const AgentEndpoint& endpoint,
                      UsmFindings& found, AgentEngine* engine) {
  UsmQuestion question{0, 0, true, nullptr, nullptr, nullptr, SystemObject{0, 0}, &found, {}};
  const QueryOutcome outcome = Exchange(address, reply, endpoint, question);
  if (outcome == QueryOutcome::Answered) *engine = found.engine;
  return outcome;
}

// The secured request for `object`, judged by JudgeUsmReply.
QueryOutcome Request(uint32_t address, const SystemObject& object, ReplyBuffer& reply,
                     const AgentEndpoint& endpoint, const UsmUser& user, const AgentEngine& engine,
                     UsmFindings& found) {
  LocalKeys keys;
  if (!Localize(user, engine, &keys)) return QueryOutcome::Failed;
  UsmQuestion question{0, 0, false, &user, &keys, &engine, object, &found, {}};
  return Exchange(address, reply, endpoint, question);
}

}  // namespace

void StartUsmQueries() {
  nextSalt.store(RandomStartingPoint(), std::memory_order_relaxed);
  ForgetAgentEngines();
}

bool MakeUsmUser(const SnmpSecurity& security, UsmUser* user) {
  std::memcpy(user->name, security.user, security.userLength);
  user->nameLength = security.userLength;
  user->auth = security.auth;
  user->priv = security.priv;
  if (security.auth == AuthProtocol::None) return true;
  const DigestKind kind = DigestOf(security.auth);
  if (!PasswordToKey(kind, security.authPassword, security.authPasswordLength, user->authKey))
    return false;
  return security.priv == PrivProtocol::None ||
         PasswordToKey(kind, security.privPassword, security.privPasswordLength, user->privKey);
}

QueryOutcome UsmQuery(uint32_t address, const SystemObject& object, ReplyBuffer& reply,
                      const AgentEndpoint& endpoint, const UsmUser& user, V3Failure* failure) {
  reply.received = 0;
  *failure = V3Failure::None;
  UsmFindings found;  // in the call: nothing is allocated per Scan
  AgentEngine engine;
  bool known = FindAgentEngine(address, endpoint.port, &engine);
  // At most: discovery, the request, and once more after a Report that set
  // the clock or said the engine had changed.
  for (int round = 0; round < 2; ++round) {
    if (!known) {
      found.report = V3Failure::None;
      const QueryOutcome discovered = Discover(address, reply, endpoint, found, &engine);
      if (discovered != QueryOutcome::Answered) return discovered;
      KeepAgentEngine(address, endpoint.port, engine);
      known = true;
    }
    found.report = V3Failure::None;
    found.outsideWindow = false;
    found.clockMoved = false;
    found.decrypted = false;
    const QueryOutcome outcome = Request(address, object, reply, endpoint, user, engine, found);
    *failure = found.outsideWindow ? V3Failure::OutsideTimeWindow : found.report;
    if (outcome == QueryOutcome::TimedOut) *failure = V3Failure::SecuredRequestUnanswered;
    if (outcome != QueryOutcome::Answered) return outcome;
    if (reply.judgement.verdict == ReplyVerdict::Value) {
      // The value must outlive this call: the plaintext moves into the reply.
      if (found.decrypted) {
        const std::size_t offset =
            static_cast<std::size_t>(reply.judgement.value.bytes - found.plain);
        std::memcpy(reply.bytes, found.plain, found.plainLength);
        reply.received = static_cast<int32_t>(found.plainLength);
        reply.judgement.value.bytes = reply.bytes + offset;
      }
      return outcome;
    }
    if (round == 1) return outcome;
    if (found.clockMoved) {
      engine = found.engine;
      KeepAgentEngine(address, endpoint.port, engine);
    } else if (found.report == V3Failure::UnknownEngineId) {
      known = false;
    } else {
      return outcome;
    }
  }
  return QueryOutcome::Answered;
}
