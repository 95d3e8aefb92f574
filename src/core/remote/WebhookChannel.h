#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/remote/NoticeChannel.h"

namespace vandri {

// A POST to a URL of the user's choice, its body filled from a template: {title}, {text},
// {link}, {account}, {event} and {picture} (the picture in base64) are replaced by the notice's
// values, escaped for a JSON string, so a template is a JSON document with those fields in its
// strings. Anything else in braces stays as written.
class WebhookChannel final : public NoticeChannel {
 public:
  static constexpr const char* kDefaultTemplate =
      R"({"title":"{title}","text":"{text}","link":"{link}","account":"{account}","event":"{event}"})";

  WebhookChannel(std::string url, std::string bodyTemplate = kDefaultTemplate,
                 std::vector<std::string> headers = {},
                 std::chrono::milliseconds timeout = std::chrono::seconds(15))
      : url_(std::move(url)),
        template_(std::move(bodyTemplate)),
        headers_(std::move(headers)),
        timeout_(timeout) {}

  std::string Name() const override { return "webhook"; }
  void Send(const Notice& notice) override;

 private:
  std::string url_;
  std::string template_;
  std::vector<std::string> headers_;  // "Name: value", e.g. an Authorization line
  std::chrono::milliseconds timeout_;
};

// The template with the notice's fields filled in.
std::string FillNoticeTemplate(const std::string& bodyTemplate, const Notice& notice);

}  // namespace vandri
