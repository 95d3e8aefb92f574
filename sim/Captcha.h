#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The letters a captcha code is made of: none that a reader could take for another.
inline constexpr const char* kCaptchaAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// A JPEG picture (120 x 60) showing `code`, with a little noise; `seed` varies the noise.
std::string CaptchaJpeg(const std::string& code, std::uint64_t seed);

}  // namespace sim
