#pragma once

#include <stdexcept>
#include <string>

#include "core/remote/Notice.h"

namespace vandri {

// A channel's failure to deliver; what() is fit for the log: it names no address, user or key.
struct NoticeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One way of reaching the user. Send runs on the channel's own worker and may block up to the
// channel's time-out; it throws NoticeError when the notice did not arrive.
class NoticeChannel {
 public:
  virtual ~NoticeChannel() = default;
  // A name for the log, e.g. "ntfy" or "邮件".
  virtual std::string Name() const = 0;
  virtual void Send(const Notice& notice) = 0;
};

}  // namespace vandri
