#pragma once

#include <cstdint>

namespace vandri {

// The process's limit on open files (RLIMIT_NOFILE).
struct FileLimit {
  std::uint64_t soft = 0;
  std::uint64_t hard = 0;
};

// Raises the soft limit to the hard one (a hard limit without bound to the most the kernel
// allows a process), as each front does at start: a service's soft limit is 1 024 whatever its
// hard one, and every account playing wants its descriptors. The limit then; one that cannot
// be raised is left as it was.
FileLimit RaiseFileLimit();

}  // namespace vandri
