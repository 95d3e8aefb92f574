#pragma once

#include <string>

#include "core/session/CaptchaImage.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"

namespace vandri {

// GETs "/getimage?aid=10000101&0" from the login host with the prompt's profile, carrying the
// engine's cookie string. Throws TransportError when no JPEG comes back.
CaptchaImage FetchCaptcha(const std::string& promptCookie, const ChannelOptions& options,
                          const Compressor& compressor);

}  // namespace vandri
