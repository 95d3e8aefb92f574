#pragma once

#include <chrono>
#include <string>

#include "core/remote/NoticeChannel.h"

namespace vandri {

// A topic URL of an ntfy-style service. A notice with a picture goes as a PUT whose body is the
// picture, the text in the Message header; one without as a POST of the text.
class NtfyChannel final : public NoticeChannel {
 public:
  // `accessToken`, when set, goes as a bearer token.
  NtfyChannel(std::string topicUrl, std::string accessToken = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(15))
      : url_(std::move(topicUrl)), accessToken_(std::move(accessToken)), timeout_(timeout) {}

  std::string Name() const override { return "ntfy"; }
  void Send(const Notice& notice) override;

 private:
  std::string url_;
  std::string accessToken_;
  std::chrono::milliseconds timeout_;
};

}  // namespace vandri
