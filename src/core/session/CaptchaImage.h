#pragma once

#include <string>

namespace vandri {

// One captcha picture of the verification prompt and the cookies its answer set.
struct CaptchaImage {
  std::string jpeg;
  std::string cookies;  // name=value joined by "; ", empty values left out
};

}  // namespace vandri
