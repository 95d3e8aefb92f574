#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/remote/NoticeChannel.h"

namespace vandri {

struct SmtpOptions {
  std::string url;  // "smtp://host:587" (STARTTLS) or "smtps://host:465"
  std::string user;
  std::string password;
  std::string from;             // "me@example.com"
  std::vector<std::string> to;  // one address or more
  // Off only for a server on this computer: without TLS the password would cross in the clear.
  bool requireTls = true;
  std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// E-mail through the user's own mail server, the picture attached.
class SmtpChannel final : public NoticeChannel {
 public:
  explicit SmtpChannel(SmtpOptions options) : options_(std::move(options)) {}

  std::string Name() const override { return "邮件"; }
  void Send(const Notice& notice) override;

 private:
  SmtpOptions options_;
};

}  // namespace vandri
