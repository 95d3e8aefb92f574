/*
 * Creates and tightens files and folders with POSIX calls so that only the owner keeps access;
 * creating throws FileError, while tightening leaves alone what it cannot change.
 */
#include "core/session/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vandri {
namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
  throw FileError("cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

void CreatePrivateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return;
  const std::filesystem::path parent = folder.parent_path();
  // Parents are made first, top down; a root is its own parent, which ends the recursion, and a
  // relative path's empty parent returns at once.
  if (parent != folder) CreatePrivateFolders(parent);
  // EEXIST is tolerated; the check below turns an existing non-folder of that name into ENOTDIR.
  if (mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    Fail("create the folder", folder, errno);
  if (!std::filesystem::is_directory(folder, ec)) Fail("create the folder", folder, ENOTDIR);
}

void CreatePrivateFile(const std::filesystem::path& file) {
  // No O_TRUNC, so an existing file keeps its contents; a new file's 0600 is still reduced by the
  // umask.
  const int fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
  if (fd < 0) Fail("create", file, errno);
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & kOthersBits) != 0) {
    // Changed through the descriptor, so the mode changed is that of the very file opened; 07777
    // keeps the owner's and the special bits.
    fchmod(fd, info.st_mode & 07777 & ~kOthersBits);
  }
  close(fd);
}

void MakePrivate(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
  if ((info.st_mode & kOthersBits) != 0) chmod(path.c_str(), info.st_mode & 07777 & ~kOthersBits);
}

void MakePrivateTree(const std::filesystem::path& folder) {
  MakePrivate(folder);
  std::error_code ec;
  // symlink_status, so a link to a folder is not walked, only tightened as itself (which
  // MakePrivate skips).
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return;
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    MakePrivate(it->path());
  }
}

}  // namespace vandri
