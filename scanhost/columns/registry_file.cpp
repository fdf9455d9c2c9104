// ReadRegistryText: the bounds every registry file is held to.
#include "scanhost/columns/registry_file.h"

#include "util/regular_file.h"

bool ReadRegistryText(const std::string& path, std::string* text, std::string* error) {
  const FileReading reading = ReadRegularFile(path, kMostRegistryBytes, text);
  *error = UnreadableReason(reading);
  if (!error->empty()) return false;
  if (reading.tooLarge) {
    *error = "larger than " + std::to_string(kMostRegistryBytes >> 20) + " MB";
    return false;
  }
  size_t line = 1;
  for (size_t start = 0; start < text->size(); ++line) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    // The line's end, LF or CRLF, is not counted.
    const size_t length = end - start - (end > start && (*text)[end - 1] == '\r' ? 1 : 0);
    if (length > kMostRegistryLine) {
      *error = "line " + std::to_string(line) + " is longer than " +
               std::to_string(kMostRegistryLine) + " bytes";
      return false;
    }
    start = end + 1;
  }
  return true;
}
