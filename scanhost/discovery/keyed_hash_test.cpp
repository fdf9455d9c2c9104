// SipHash-2-4 against the published vectors: the key 00 01 .. 0f, the
// message 00 01 .. n-1 for n bytes (every tail length, one and two words).
#include "scanhost/discovery/keyed_hash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint64_t kPublished[] = {
    0x726FDB47DD0E0E31, 0x74F839C593DC67FD, 0x0D6C8009D9A94F5A, 0x85676696D7FB7E2D,
    0xCF2794E0277187B7, 0x18765564CD99A68D, 0xCBC9466E58FEE3CE, 0xAB0200F58B01D137,
    0x93F5F5799A932462, 0x9E0082DF0BA9E4B0, 0x7A5DBBC594DDB9F3, 0xF4B32F46226BADA7,
    0x751E8FBC860EE5FB, 0x14EA5627C0843D90, 0xF723CA908E7AF2EE, 0xA129CA6149BE45E5,
    0x3F2ACC7F57C29BDB, 0x699AE9F52CBE4794,
};

TEST(KeyedHash, PublishedSipHash24Vectors) {
  uint8_t key[kSipHashKeySize];
  uint8_t message[sizeof kPublished / sizeof kPublished[0]];
  for (size_t i = 0; i < sizeof key; ++i) key[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < sizeof message; ++i) message[i] = static_cast<uint8_t>(i);
  for (size_t length = 0; length < sizeof message; ++length)
    EXPECT_EQ(SipHash24(key, message, length), kPublished[length]) << length << " bytes";
}

}  // namespace
