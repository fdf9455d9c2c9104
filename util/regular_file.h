// Platform step: a file read whole only when it is a regular one of bounded
// size, so that a FIFO, a device or a huge file is refused before any wait.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct FileReading {
  int error = 0;         // the errno of a failed open, stat or read; else 0
  bool regular = false;  // a regular file; false for a folder, FIFO, device or socket
  bool folder = false;
  bool tooLarge = false;  // more than the bound: not read
};

// Reads `path` into `text` when it is a regular file of at most `most` bytes.
FileReading ReadRegularFile(const std::string& path, uint64_t most, std::string* text);

// Opens `path` for reading as a stream when it is a regular file, so that a
// FIFO or a device (/dev/zero) is refused before any read waits or never
// ends; nullptr otherwise, with `reading` saying why.
std::FILE* OpenRegularFile(const std::string& path, FileReading* reading);

// Why a file could not be read, as a message says it after "cannot read":
// the system's words, or "not a regular file"; "" when nothing but its size
// stood in the way.
std::string UnreadableReason(const FileReading& reading);

// Whether writing `path` may go to a new file renamed over it at the end:
// true when nothing is there yet or it is a plain regular file (not a link).
// A device, FIFO, socket or link (/dev/full, /dev/stdout) is written in place.
bool ReplaceableByRename(const std::string& path);
