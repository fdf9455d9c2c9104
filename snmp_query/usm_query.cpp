// UsmQuery: discovery, then the secured request and the checks of its reply.
#include "snmp_query/usm_query.h"

#include <atomic>
#include <cstring>

#include "platform_io/monotonic_clock.h"
#include "snmp_query/engine_cache.h"

namespace {

// Message and request identifiers, one per message; a salt counter for the
// privacy protocols. Seeded at Init from the clock so that runs differ.
std::atomic<uint32_t> nextId{0};
std::atomic<uint32_t> nextSalt{0};

uint32_t NextId() {
  return (nextId.fetch_add(1, std::memory_order_relaxed) & 0x7FFFFFFF) | 1;  // a positive INTEGER
}

void PutBe32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

bool SameBytes(const uint8_t* a, const uint8_t* b, std::size_t length) {
  uint8_t difference = 0;
  for (std::size_t i = 0; i < length; ++i) difference = static_cast<uint8_t>(difference | (a[i] ^ b[i]));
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

// Discovery: an empty, reportable, unauthenticated request whose Report
// carries the agent's engine ID, boots and time.
QueryOutcome Discover(uint32_t address, ReplyBuffer& reply, const AgentEndpoint& endpoint,
                      AgentEngine* engine) {
  const uint32_t id = NextId();
  ScopedPdu pdu;
  V3Message message;
  V3Header header{id, kV3FlagReportable, {}, 0, 0, {}, 0, {}};
  if (!BuildScopedPdu(ByteView{}, id, true, 0, pdu) ||
      !BuildV3Message(header, ByteView{pdu.bytes, pdu.size}, false, message))
    return QueryOutcome::Failed;
  const QueryOutcome outcome = AgentExchange(address, message.bytes, message.size, reply, endpoint);
  if (outcome != QueryOutcome::Answered) return outcome;
  V3Reply v3;
  if (!ReadV3Message(reply.bytes, static_cast<std::size_t>(reply.received), &v3) ||
      v3.msgId != id || v3.engineId.length == 0 || v3.engineId.length > kMostEngineId)
    return QueryOutcome::Refused;
  std::memcpy(engine->id, v3.engineId.bytes, v3.engineId.length);
  engine->idLength = v3.engineId.length;
  engine->boots = v3.boots;
  engine->time = v3.time;
  engine->learntAt = NowMilliseconds();
  return QueryOutcome::Answered;
}

// One secured request and the checks of its reply. On a Report that
// corrects the time window, *engine takes the agent's boots and time.
QueryOutcome Request(uint32_t address, uint8_t systemArc, ReplyBuffer& reply,
                     const AgentEndpoint& endpoint, const UsmUser& user, AgentEngine* engine,
                     ReportKind* report, bool* clockMoved) {
  *report = ReportKind::None;
  *clockMoved = false;
  LocalKeys keys;
  if (!Localize(user, *engine, &keys)) return QueryOutcome::Failed;
  const bool auth = user.auth != AuthProtocol::None;
  const bool priv = user.priv != PrivProtocol::None;
  const uint32_t id = NextId();
  const int64_t elapsed = (NowMilliseconds() - engine->learntAt) / 1000;
  const uint32_t time = engine->time + static_cast<uint32_t>(elapsed > 0 ? elapsed : 0);

  ScopedPdu pdu;
  if (!BuildScopedPdu(ByteView{engine->id, engine->idLength}, id, false, systemArc, pdu))
    return QueryOutcome::Failed;
  ByteView data{pdu.bytes, pdu.size};
  uint8_t salt[8];
  uint8_t cipherText[kMostScopedPdu];
  if (priv) {
    const uint32_t count = nextSalt.fetch_add(1, std::memory_order_relaxed);
    PutBe32(salt, user.priv == PrivProtocol::Des ? engine->boots : id);
    PutBe32(salt + 4, count);
    // DES takes whole blocks: the scoped PDU's own length tells where it ends.
    std::size_t length = pdu.size;
    if (user.priv == PrivProtocol::Des) {
      while (length % 8 != 0) pdu.bytes[length++] = 0;
    }
    uint8_t iv[16];
    MakeIv(user.priv, keys.priv, engine->boots, time, salt, iv);
    if (!Cipher(CipherDirection::Encrypt, user.priv, keys.priv, iv, pdu.bytes, length, cipherText))
      return QueryOutcome::Failed;
    data = ByteView{cipherText, length};
  }
  const std::size_t authSize = AuthParamsSize(user.auth);
  const uint8_t flags = static_cast<uint8_t>(kV3FlagReportable | (auth ? kV3FlagAuth : 0) |
                                             (priv ? kV3FlagPriv : 0));
  V3Header header{id,
                  flags,
                  ByteView{engine->id, engine->idLength},
                  engine->boots,
                  time,
                  ByteView{reinterpret_cast<const uint8_t*>(user.name), user.nameLength},
                  authSize,
                  priv ? ByteView{salt, 8} : ByteView{}};
  V3Message message;
  if (!BuildV3Message(header, data, priv, message)) return QueryOutcome::Failed;
  if (auth) {
    uint8_t mac[kMostDigestSize];
    if (!Hmac(DigestOf(user.auth), keys.auth, DigestSize(DigestOf(user.auth)), message.bytes,
              message.size, mac))
      return QueryOutcome::Failed;
    std::memcpy(message.bytes + message.authOffset, mac, authSize);
  }

  const QueryOutcome outcome = AgentExchange(address, message.bytes, message.size, reply, endpoint);
  if (outcome != QueryOutcome::Answered) return outcome;
  const std::size_t received = static_cast<std::size_t>(reply.received);
  V3Reply v3;
  if (!ReadV3Message(reply.bytes, received, &v3) || v3.msgId != id) return QueryOutcome::Refused;

  const bool authenticated = (v3.flags & kV3FlagAuth) != 0;
  if (authenticated) {
    if (!auth || v3.authLength != authSize || v3.engineId.length != engine->idLength ||
        !SameBytes(v3.engineId.bytes, engine->id, engine->idLength))
      return QueryOutcome::Refused;
    uint8_t sent[kMostDigestSize];
    uint8_t mac[kMostDigestSize];
    std::memcpy(sent, reply.bytes + v3.authOffset, authSize);
    std::memset(reply.bytes + v3.authOffset, 0, authSize);  // the digest covers zeros there
    if (!Hmac(DigestOf(user.auth), keys.auth, DigestSize(DigestOf(user.auth)), reply.bytes,
              received, mac))
      return QueryOutcome::Failed;
    if (!SameBytes(sent, mac, authSize)) return QueryOutcome::Refused;
  }

  uint8_t plain[kReplyCapacity];
  ByteView scoped = v3.data;
  if (v3.encrypted) {
    if (!authenticated || !priv || v3.privParams.length != 8 || v3.data.length > sizeof plain ||
        (user.priv == PrivProtocol::Des && v3.data.length % 8 != 0))
      return QueryOutcome::Refused;
    uint8_t iv[16];
    MakeIv(user.priv, keys.priv, v3.boots, v3.time, v3.privParams.bytes, iv);
    if (!Cipher(CipherDirection::Decrypt, user.priv, keys.priv, iv, v3.data.bytes, v3.data.length,
                plain))
      return QueryOutcome::Failed;
    scoped = ByteView{plain, v3.data.length};
  }
  ScopedPduReply pduReply;
  if (!ReadScopedPdu(scoped.bytes, scoped.length, &pduReply)) return QueryOutcome::Refused;
  if (pduReply.pduTag == kReportTag) {
    *report = pduReply.report;
    // Only an authenticated Report may move our idea of the agent's clock.
    if (authenticated && pduReply.report == ReportKind::NotInTimeWindow) {
      engine->boots = v3.boots;
      engine->time = v3.time;
      engine->learntAt = NowMilliseconds();
      *clockMoved = true;
    }
    return QueryOutcome::Refused;
  }
  // A response to a secured request must itself be as secure.
  if (pduReply.pduTag != kResponseTag || pduReply.requestId != id || authenticated != auth ||
      v3.encrypted != priv)
    return QueryOutcome::Refused;
  std::memmove(reply.bytes, pduReply.whole.bytes, pduReply.whole.length);
  reply.received = static_cast<int32_t>(pduReply.whole.length);
  reply.requestSize = kScopedPduRequestSize;
  return QueryOutcome::Answered;
}

}  // namespace

void StartUsmQueries() {
  const uint32_t seed = static_cast<uint32_t>(NowMilliseconds());
  nextId.store(seed & 0x3FFFFFFF, std::memory_order_relaxed);
  nextSalt.store(seed, std::memory_order_relaxed);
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

QueryOutcome UsmQuery(uint32_t address, uint8_t systemArc, ReplyBuffer& reply,
                      const AgentEndpoint& endpoint, const UsmUser& user, ReportKind* report) {
  reply.received = 0;
  *report = ReportKind::None;
  AgentEngine engine;
  bool known = FindAgentEngine(address, endpoint.port, &engine);
  // At most: discovery, the request, and once more after a Report that set
  // the clock or said the engine had changed.
  for (int round = 0; round < 2; ++round) {
    if (!known) {
      const QueryOutcome found = Discover(address, reply, endpoint, &engine);
      if (found != QueryOutcome::Answered) return found;
      KeepAgentEngine(address, endpoint.port, engine);
      known = true;
    }
    bool clockMoved = false;
    const QueryOutcome outcome =
        Request(address, systemArc, reply, endpoint, user, &engine, report, &clockMoved);
    if (outcome != QueryOutcome::Refused || round == 1) return outcome;
    if (clockMoved) {
      KeepAgentEngine(address, endpoint.port, engine);
    } else if (*report == ReportKind::UnknownEngineId) {
      known = false;
    } else {
      return outcome;
    }
  }
  return QueryOutcome::Refused;
}
