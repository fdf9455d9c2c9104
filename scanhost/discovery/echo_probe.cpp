// EchoProbe: the echo requests and the reading of their replies.
#include "scanhost/discovery/echo_probe.h"

#include "scanhost/discovery/probe_answers.h"
#include "scanhost/discovery/probe_packets.h"
#include "scanhost/discovery/probe_socket_rules.h"

EchoProbe::~EchoProbe() { CloseProbeSocket(socket_); }

bool EchoProbe::OpenRaw(const std::string& device, int* error) {
  socket_ = OpenProbeSocket(ProbeSocketKind::RawIcmp, device, error);
  raw_ = true;
  return IsOpen();
}

bool EchoProbe::OpenPing(const std::string& device, int* error) {
  socket_ = OpenProbeSocket(ProbeSocketKind::PingIcmp, device, error);
  raw_ = false;
  return IsOpen();
}

EchoRequest EchoProbe::Request(uint32_t address, int pass) const {
  return BuildEchoRequest(identifier_, static_cast<uint16_t>(pass), EchoCookie(key_, address));
}

bool EchoProbe::Send(uint32_t address, int pass, SendRecord* sends) {
  const EchoRequest echo = Request(address, pass);
  return NoteSend(SendProbe(socket_, address, echo.data(), static_cast<uint32_t>(echo.size())),
                  sends);
}

void EchoProbe::AddWatches(std::vector<SocketWatch>* watches) const {
  if (IsOpen()) watches->push_back({socket_, false});
}

void EchoProbe::TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                            SweepTally* tally) {
  if (!IsOpen() || !watches[(*at)++].ready) return;
  TakeQueuedAnswers(socket_, [&](const uint8_t* bytes, size_t length, uint32_t sender) {
    HeardAnswer heard{};
    if (ReadEchoAnswer(bytes, length, sender, raw_, identifier_, key_, &heard))
      tally->Heard(heard.address, heard.answer, now);
  });
}
