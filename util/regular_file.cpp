// UnreadableReason: what a refused file reading says.
#include "util/regular_file.h"

#include <cerrno>
#include <cstring>

std::string UnreadableReason(const FileReading& reading) {
  if (reading.error != 0 || reading.folder)
    return std::strerror(reading.error != 0 ? reading.error : EISDIR);
  if (!reading.regular) return "not a regular file";
  return "";
}
