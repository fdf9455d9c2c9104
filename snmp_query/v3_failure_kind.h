// What kept an SNMPv3 Scan from its value, beyond plain silence: the
// counter an agent's Report names (usmStats...), or what the asking side
// saw itself.
#pragma once

#include <cstddef>
#include <cstdint>

enum class V3Failure : uint8_t {
  None,
  // A Report from the agent, by the usmStats counter it names.
  UnsupportedSecurityLevel,
  NotInTimeWindow,
  UnknownUserName,
  UnknownEngineId,
  WrongDigest,
  DecryptionError,
  OtherReport,
  // An authenticated answer whose boots or time lie outside the window.
  OutsideTimeWindow,
  // Engine discovery answered; the secured request met silence.
  SecuredRequestUnanswered,
};
constexpr std::size_t kV3FailureKinds = 10;  // None too
