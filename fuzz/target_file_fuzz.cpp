// Feeds arbitrary -iL lists to the target splitter in pieces, as a stream
// hands them over: the targets and their lines must not depend on where the
// pieces were cut, and the same list read through a FILE must agree. The
// first byte picks the size of the pieces.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/exact_bytes.h"
#include "scanhost/targets/target_file.h"
#include "scanhost/targets/target_grammar.h"

namespace {

using Listed = std::vector<std::pair<std::string, uint64_t>>;

TargetSplitter::Handler Collect(Listed* listed) {
  return [listed](const std::string& target, uint64_t line) {
    listed->emplace_back(target, line);
    return true;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = static_cast<size_t>(data[0] % 16) + 1;
  ++data;
  --size;
  const auto list = ExactBytes(data, size);
  const char* text = reinterpret_cast<const char*>(list.get());

  Listed inPieces;
  TargetSplitter pieces(Collect(&inPieces));
  for (size_t at = 0; at < size; at += piece) {
    const size_t length = size - at < piece ? size - at : piece;
    // Each piece in an allocation of its own size, so no read runs over.
    const auto copy = ExactBytes(data + at, length);
    pieces.Feed(reinterpret_cast<const char*>(copy.get()), length);
  }
  pieces.Finish();

  Listed whole;
  TargetSplitter once(Collect(&whole));
  once.Feed(text, size);
  once.Finish();
  if (inPieces != whole) __builtin_trap();
  for (const auto& [target, line] : whole)
    if (target.empty() || target.size() > TargetSplitter::kLongestTarget || line == 0)
      __builtin_trap();

  if (size > 0) {
    std::FILE* file = fmemopen(const_cast<char*>(text), size, "rb");
    if (file != nullptr) {
      Listed read;
      std::string error;
      if (!ReadTargets(file, Collect(&read), &error) || read != whole) __builtin_trap();
      std::fclose(file);
    }
  }
  return 0;
}
