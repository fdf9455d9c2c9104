// The text of a local registry file (the IEEE's prefixes, IANA's enterprise
// numbers), read whole only within bounds far above the real files, so that
// a file that is no registry, a FIFO or a device is refused.
#pragma once

#include <cstdint>
#include <string>

// Bounds far above the registries' own files (oui.txt is about 6 MB,
// enterprises.tsv under 2 MB, their lines under 200 bytes).
constexpr uint64_t kMostRegistryBytes = uint64_t{64} << 20;
constexpr size_t kMostRegistryLine = 4096;

// Reads `path` into `text`; false with the reason when it cannot be read, is
// no regular file, or exceeds kMostRegistryBytes or kMostRegistryLine.
bool ReadRegistryText(const std::string& path, std::string* text, std::string* error);
