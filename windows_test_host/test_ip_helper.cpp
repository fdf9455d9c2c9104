// iphlpapi.dll for the Wine test run: SendARP with fixed answers (see
// test_ip_helper.h). Plain C over the Windows API, so Wine needs nothing else.
#include <windows.h>

#include <cstring>

#include "windows_test_host/test_ip_helper.h"

namespace {
SendArpCall lastCall{};
}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI
    SendARP(ULONG destination, ULONG source, PVOID hardware, PULONG length) {
  lastCall.calls += 1;
  lastCall.destination = destination;
  lastCall.source = source;
  lastCall.lengthIn = length != nullptr ? *length : 0xFFFFFFFFu;
  const auto* bytes = static_cast<const unsigned char*>(hardware);
  bool presetFf = bytes != nullptr;
  for (int i = 0; presetFf && i < 8; ++i) presetFf = bytes[i] == 0xFF;
  lastCall.presetFf = presetFf ? 1 : 0;
  if (hardware == nullptr || length == nullptr) return ERROR_INVALID_PARAMETER;

  static const unsigned char kAnswer[6] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
  static const unsigned char kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  static const unsigned char kZeros[6] = {0, 0, 0, 0, 0, 0};
  static const unsigned char kMulticast[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
  const unsigned char* answer = kAnswer;
  ULONG answered = 0;
  if (destination == kArpSixBytes) answered = 6;
  if (destination == kArpFourBytes) answered = 4;
  if (destination == kArpBroadcast) answer = kBroadcast, answered = 6;
  if (destination == kArpZeros) answer = kZeros, answered = 6;
  if (destination == kArpMulticast) answer = kMulticast, answered = 6;
  if (answered == 0) return ERROR_BAD_NET_NAME;
  if (*length < answered) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(hardware, answer, answered);
  *length = answered;
  return NO_ERROR;
}

extern "C" __declspec(dllexport) const SendArpCall* __cdecl LastSendArpCall() { return &lastCall; }
