#include "core/session/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vandri {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int error) {
  throw FileError("cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) Fail(folder, "create the folder", ec.value());
  }
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) Fail(path, "create a temporary file for", errno);
  const std::filesystem::path temporary = pattern;

  auto abandon = [&](const std::string& what, int error) {
    close(fd);
    std::filesystem::remove(temporary, ec);
    Fail(path, what, error);
  };
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) abandon("write", errno);
    written += static_cast<std::size_t>(n);
  }
  // The file keeps mkstemp's 0600: everything under the data folder is the user's alone.
  if (fsync(fd) != 0) abandon("flush", errno);
  if (close(fd) != 0) {
    std::filesystem::remove(temporary, ec);
    Fail(path, "close", errno);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::filesystem::remove(temporary, ec);
    Fail(path, "replace", error);
  }
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "open", errno);
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) Fail(path, "read", errno);
  return content.str();
}

}  // namespace vandri
