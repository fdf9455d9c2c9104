// ByteReader: the one cursor over bytes that came from the network or the
// kernel. Every fetch checks what is left before it reads, so no walker can
// read past the bytes it was given, whatever the lengths inside them claim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* bytes, std::size_t size)
      : begin_(bytes), at_(bytes), end_(bytes == nullptr ? bytes : bytes + size) {}

  std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }
  bool Empty() const { return at_ == end_; }
  // Bytes taken since the reader began, and where it stands now.
  std::size_t Offset() const { return static_cast<std::size_t>(at_ - begin_); }
  std::size_t Size() const { return static_cast<std::size_t>(end_ - begin_); }
  const uint8_t* Here() const { return at_; }

  bool Peek(uint8_t* value) const {
    if (Left() < 1) return false;
    *value = *at_;
    return true;
  }
  bool Byte(uint8_t* value) {
    if (!Peek(value)) return false;
    ++at_;
    return true;
  }
  // Big-endian (network order) numbers.
  bool Be16(uint16_t* value) {
    if (Left() < 2) return false;
    *value = static_cast<uint16_t>((at_[0] << 8) | at_[1]);
    at_ += 2;
    return true;
  }
  bool Be32(uint32_t* value) {
    if (Left() < 4) return false;
    *value = (static_cast<uint32_t>(at_[0]) << 24) | (static_cast<uint32_t>(at_[1]) << 16) |
             (static_cast<uint32_t>(at_[2]) << 8) | static_cast<uint32_t>(at_[3]);
    at_ += 4;
    return true;
  }
  // `size` bytes in the machine's own layout (kernel structures).
  bool Copy(void* out, std::size_t size) {
    if (Left() < size) return false;
    if (size != 0) std::memcpy(out, at_, size);
    at_ += size;
    return true;
  }
  bool Skip(std::size_t size) {
    if (Left() < size) return false;
    at_ += size;
    return true;
  }
  // A view of the next `size` bytes, which are taken.
  bool Take(std::size_t size, const uint8_t** view) {
    if (Left() < size) return false;
    *view = at_;
    at_ += size;
    return true;
  }
  // The next `size` bytes as a reader of their own, bounded by them; this
  // reader moves past them.
  bool Split(std::size_t size, ByteReader* part) {
    const uint8_t* view = nullptr;
    if (!Take(size, &view)) return false;
    *part = ByteReader(view, size);
    return true;
  }
  // Moves to `offset` from the beginning (a DNS compression pointer, say).
  bool SeekTo(std::size_t offset) {
    if (offset > Size()) return false;
    at_ = begin_ + offset;
    return true;
  }

 private:
  const uint8_t* begin_ = nullptr;
  const uint8_t* at_ = nullptr;
  const uint8_t* end_ = nullptr;
};
