// ReadRegularFile and OpenRegularFile with open (never waiting for a FIFO's
// writer) and fstat.
#include "util/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReading ReadRegularFile(const std::string& path, uint64_t most, std::string* text) {
  FileReading reading;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reading.error = errno;
    return reading;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    reading.error = errno;
  } else {
    reading.regular = S_ISREG(status.st_mode);
    reading.folder = S_ISDIR(status.st_mode);
    reading.tooLarge = reading.regular && static_cast<uint64_t>(status.st_size) > most;
  }
  if (reading.error == 0 && reading.regular && !reading.tooLarge) {
    text->clear();
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reading.error = errno;
        break;
      }
      if (got == 0) break;
      // A file that grows while read is held to the same bound.
      if (text->size() + static_cast<uint64_t>(got) > most) {
        reading.tooLarge = true;
        break;
      }
      text->append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  return reading;
}

std::FILE* OpenRegularFile(const std::string& path, FileReading* reading) {
  *reading = FileReading{};
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reading->error = errno;
    return nullptr;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    reading->error = errno;
  } else {
    reading->regular = S_ISREG(status.st_mode);
    reading->folder = S_ISDIR(status.st_mode);
  }
  // A regular file never blocks; the flag only kept the open from waiting.
  if (reading->error == 0 && reading->regular &&
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    reading->error = errno;
  std::FILE* file = nullptr;
  if (reading->error == 0 && reading->regular) {
    file = fdopen(fd, "rb");
    if (file == nullptr) reading->error = errno;
  }
  if (file == nullptr) close(fd);
  return file;
}

bool ReplaceableByRename(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}
