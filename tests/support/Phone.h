#pragma once

#include <httplib.h>

#include <regex>
#include <string>

namespace vandri::test {

// What a phone does with the link of a notice: opens the page, and sends `code` with the page's
// own form. The status of each step; 0 where the step could not be made.
struct PhoneVisit {
  int page = 0;
  int answer = 0;
};

inline PhoneVisit AnswerOnThePhone(const std::string& link, const std::string& code) {
  PhoneVisit visit;
  const std::size_t hostAt = link.find("//") + 2;
  const std::size_t pathAt = link.find("/q/");
  const std::string host = link.substr(hostAt, link.rfind(':', pathAt) - hostAt);
  const int port = std::stoi(link.substr(link.rfind(':', pathAt) + 1));
  httplib::Client phone(host, port);
  auto shown = phone.Get(link.substr(pathAt).c_str());
  if (!shown) return visit;
  visit.page = shown->status;
  std::smatch action;
  if (!std::regex_search(shown->body, action,
                         std::regex("<form method=\"post\" action=\"([^\"]+/answer)\""))) {
    return visit;
  }
  auto answered = phone.Post(std::string(action[1]).c_str(), "code=" + code,
                             "application/x-www-form-urlencoded");
  if (answered) visit.answer = answered->status;
  return visit;
}

}  // namespace vandri::test
