#include "core/session/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/session/PrivateFiles.h"

namespace vandri {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int error) {
  throw FileError("cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

constexpr std::size_t kUniqueChars = 6;  // the X of mkstemp's pattern

bool IsUniqueChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// ".<name>." followed by six letters or digits: a temporary file of a save of `name`.
bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (candidate.size() != prefix.size() + kUniqueChars || !candidate.starts_with(prefix)) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
    if (!IsUniqueChar(candidate[i])) return false;
  }
  return true;
}

// A save holds a lock on its temporary file until the rename, and the lock ends with the process
// that held it: a file of the pattern that nobody holds was left by a save that was killed.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& candidate = it->path();
    if (!IsTemporaryOf(candidate.filename().string(), name)) continue;
    const int fd = open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(candidate.c_str());  // under the lock, so no save is using it
    }
    close(fd);
  }
}

// A temporary file beside `path`, locked and still linked (a cleaner of another save may have
// taken it between its creation and the lock).
std::pair<int, std::filesystem::path> CreateTemporary(const std::filesystem::path& path) {
  for (;;) {
    std::string pattern =
        (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) Fail(path, "create a temporary file for", errno);
    struct stat info {};
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) {
      return {fd, pattern};
    }
    close(fd);
  }
}

// Makes the rename itself durable: without it a power cut may bring back the old file.
void SyncFolder(const std::filesystem::path& folder, const std::filesystem::path& path) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(path, "open the folder of", errno);
  // Some file systems cannot sync a folder and say so with EINVAL; there is nothing to wait for.
  const int rc = fsync(fd);
  const int error = errno;
  close(fd);
  if (rc != 0 && error != EINVAL) Fail(path, "flush the folder of", error);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  const std::filesystem::path folder = path.parent_path();
  CreatePrivateFolders(folder);
  RemoveStaleTemporaries(folder, path.filename().string());
  const auto [fd, temporary] = CreateTemporary(path);

  std::error_code ec;
  auto abandon = [&, fd = fd, temporary = temporary](const std::string& what, int error) {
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
  // Renamed while still open, so that the lock covers the file until it has its real name.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) abandon("replace", errno);
  close(fd);
  SyncFolder(folder, path);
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
