// The checked byte reader: every fetch stops at the end of what was given.
#include "plugin_api/byte_reader.h"

#include <gtest/gtest.h>

namespace {

const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

TEST(ByteReaderTest, ReadsInOrderAndStopsAtTheEnd) {
  ByteReader reader(kBytes, sizeof kBytes);
  uint8_t b = 0;
  uint16_t s = 0;
  uint32_t w = 0;
  ASSERT_TRUE(reader.Byte(&b));
  EXPECT_EQ(b, 0x01);
  ASSERT_TRUE(reader.Be16(&s));
  EXPECT_EQ(s, 0x0203);
  EXPECT_EQ(reader.Offset(), 3u);
  EXPECT_FALSE(reader.Be32(&w));  // three bytes left: nothing is taken
  EXPECT_EQ(reader.Left(), 3u);
  ASSERT_TRUE(reader.Skip(3));
  EXPECT_TRUE(reader.Empty());
  EXPECT_FALSE(reader.Byte(&b));
  EXPECT_FALSE(reader.Peek(&b));
}

TEST(ByteReaderTest, APartIsBoundedByItsOwnSize) {
  ByteReader reader(kBytes, sizeof kBytes);
  ByteReader part;
  ASSERT_TRUE(reader.Split(2, &part));
  uint32_t w = 0;
  EXPECT_FALSE(part.Be32(&w));  // the outer bytes are not the part's
  uint16_t s = 0;
  ASSERT_TRUE(part.Be16(&s));
  EXPECT_EQ(s, 0x0102);
  EXPECT_EQ(reader.Offset(), 2u);
  EXPECT_FALSE(reader.Split(5, &part));
  EXPECT_EQ(reader.Offset(), 2u);
}

TEST(ByteReaderTest, SeeksOnlyInsideAndTakesViews) {
  ByteReader reader(kBytes, sizeof kBytes);
  EXPECT_FALSE(reader.SeekTo(7));
  ASSERT_TRUE(reader.SeekTo(4));
  const uint8_t* view = nullptr;
  ASSERT_TRUE(reader.Take(2, &view));
  EXPECT_EQ(view, kBytes + 4);
  EXPECT_FALSE(reader.Take(1, &view));
  ByteReader none(nullptr, 0);
  EXPECT_TRUE(none.Empty());
  uint8_t b = 0;
  EXPECT_FALSE(none.Byte(&b));
}

}  // namespace
