// ReadTargets and ReadTargetFile.
#include "scanhost/targets/target_file.h"

#include <errno.h>

#include <cstring>

#include "util/regular_file.h"

bool ReadTargets(std::FILE* file, const TargetSplitter::Handler& each, std::string* error) {
  TargetSplitter splitter(each);
  char buffer[64 * 1024];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    if (!splitter.Feed(buffer, got)) return true;
  if (std::ferror(file) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  splitter.Finish();
  return true;
}

bool ReadTargetFile(const std::string& path, const char* option, const ListedTarget& each,
                    std::string* error) {
  const bool standardInput = path == "-";
  const std::string shown = standardInput ? "standard input" : path;
  // Standard input may be a pipe or a terminal; a named file must be a
  // regular one, or a device such as /dev/zero would be read forever.
  FileReading opening;
  FILE* file = standardInput ? stdin : OpenRegularFile(path, &opening);
  std::string why;
  bool readable = file != nullptr;
  if (readable) {
    readable = ReadTargets(
        file,
        [&](const std::string& target, uint64_t line) {
          return each(target, std::string(option) + " " + shown + ":" + std::to_string(line));
        },
        &why);
    if (!standardInput) std::fclose(file);
  } else {
    why = UnreadableReason(opening);
  }
  if (!readable) *error = std::string(option) + ": cannot read " + shown + ": " + why;
  return readable;
}
