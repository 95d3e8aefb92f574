#pragma once

#include <string>

#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"

namespace vandri {

// One captcha picture of the verification prompt and the cookies its answer set.
struct CaptchaImage {
  std::string jpeg;
  std::string cookies;  // name=value joined by "; ", empty values left out
};

// GETs "/getimage?aid=10000101&0" from the login host with the prompt's profile, carrying the
// engine's cookie string. Throws TransportError when no JPEG comes back.
CaptchaImage FetchCaptcha(const std::string& promptCookie, const ChannelOptions& options,
                          const Compressor& compressor);

}  // namespace vandri
