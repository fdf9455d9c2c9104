// A link whose other end holds no address: nothing answers ARP on its
// subnet, so every SNMP call to an address there waits its full time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

// A socket on `address`:161 that never answers: an SNMP call there waits
// its whole time. Closed with the object.
class SilentAgent {
 public:
  explicit SilentAgent(const char* address);
  ~SilentAgent();
  SilentAgent(const SilentAgent&) = delete;
  SilentAgent& operator=(const SilentAgent&) = delete;
  bool Bound() const { return socket_ >= 0; }

 private:
  int socket_ = -1;
};

class SilentLinkTest : public ::testing::Test {
 protected:
  // The link `name` (its peer is name with 1 for its last character), this
  // side holding `address` ("198.18.1.1/24").
  SilentLinkTest(std::string name, std::string address)
      : name_(std::move(name)), address_(std::move(address)) {}
  void SetUp() override;
  void TearDown() override;

 private:
  std::string name_;
  std::string address_;
};
