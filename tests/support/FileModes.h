#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace vandri {

// The umask most desktops start a program with (022) for the object's life: a file or folder
// made without a mode of its own is then open to everyone.
class UsualUmask {
 public:
  UsualUmask() : old_(umask(022)) {}
  ~UsualUmask() { umask(old_); }
  UsualUmask(const UsualUmask&) = delete;
  UsualUmask& operator=(const UsualUmask&) = delete;

 private:
  mode_t old_;
};

// The permission bits of `path` itself (a link is not followed); -1 when it is missing.
inline int ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

}  // namespace vandri
