/*
 * Reads a whole file into memory with POSIX calls, refusing folders and anything larger than a
 * limit. An fstat size check turns big regular files away before any read. The read loop then
 * stops at limit + 1 bytes, so files that grow or report no size are caught too. A small guard
 * closes the descriptor on every exit, throws included.
 */
#include "core/session/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vandri {
namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

[[noreturn]] void TooBig(const std::filesystem::path& path, std::size_t limit) {
  throw FileError("cannot read " + path.string() + ": it holds more than " +
                  std::to_string(limit / 1024) + " KB, far more than a file of settings needs");
}

}  // namespace

std::string ReadSmallFile(const std::filesystem::path& path, std::size_t limit) {
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    throw FileError("cannot open " + path.string() + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (fstat(file.fd, &info) != 0) {
    throw FileError("cannot read " + path.string() + ": " + std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) {
    throw FileError("cannot read " + path.string() + ": it is a folder, not a file");
  }
  // Only a regular file's st_size is checked here; pipes and devices go straight to the capped
  // read.
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit) {
    TooBig(path, limit);
  }
  // The size may have changed since, or say nothing (a pipe): the read stops one byte past the
  // limit all the same.
  std::string content(limit + 1, '\0');
  std::size_t got = 0;
  while (got < content.size()) {
    const ssize_t n = read(file.fd, content.data() + got, content.size() - got);
    // A read cut short by a signal is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError("cannot read " + path.string() + ": " + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // With the default limit of 262144 the buffer holds 262145 bytes, so filling it means at least
  // one byte too many.
  if (got > limit) TooBig(path, limit);
  content.resize(got);
  return content;
}

}  // namespace vandri
