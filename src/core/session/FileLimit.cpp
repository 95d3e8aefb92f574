/*
 * Raises the open-file soft limit as far as the kernel lets it and reports the limit then; a
 * failed getrlimit answers zeros.
 */
#include "core/session/FileLimit.h"

#include <sys/resource.h>

#include <fstream>

namespace vandri {

FileLimit RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      limit = raised;
    } else if (limit.rlim_max == RLIM_INFINITY) {
      // Linux takes no soft limit past fs.nr_open.
      std::uint64_t most = 0;
      // A value that cannot be read, or is not above the current soft limit, leaves the limit as
      // it was.
      if (std::ifstream("/proc/sys/fs/nr_open") >> most && most > limit.rlim_cur) {
        raised.rlim_cur = most;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
      }
    }
  }
  return {limit.rlim_cur, limit.rlim_max};
}

}  // namespace vandri
