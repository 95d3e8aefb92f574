#pragma once

#include <string>

namespace vandri {

inline constexpr const char* kPracticeServerUrl = "http://127.0.0.1:8780";

// The base address ("http://host[:port]", no trailing slash) of every host the program talks
// to, and the fixed account number of the verification page's query. They are settings so that
// the same program plays the practice server or the game.
struct HostAddresses {
  std::string loginHost = kPracticeServerUrl;
  std::string captchaHost = kPracticeServerUrl;
  std::string gameCgiHost = kPracticeServerUrl;
  std::string staticCatalogueHost = kPracticeServerUrl;
  std::string makerApiHost = kPracticeServerUrl;
  std::string makerAdHost = kPracticeServerUrl;
  std::string farmStaticHost = kPracticeServerUrl;
  std::string imageCacheHost = kPracticeServerUrl;
  std::string promptAccount = "10000";
  // The maker as the about box names it.
  std::string makerName = "Vandri工作室";
  std::string makerEmail = "vandri@example.org";
  std::string makerSite = "https://vandri.example.org/";
  friend bool operator==(const HostAddresses&, const HostAddresses&) = default;
};

}  // namespace vandri
