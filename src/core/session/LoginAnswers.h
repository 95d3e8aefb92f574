#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vandri {

// The login service's answers, read apart from the transfers that fetch them.

// "ptui_checkVC('0','!ABC',...)": whether a captcha is needed, and the code or the captcha type.
struct CheckAnswer {
  bool needsCaptcha = false;
  std::string code;         // the verification code itself when no captcha is needed
  std::string captchaType;  // otherwise: what to ask the captcha host for
};
// Nothing when the answer does not hold the two quoted fields.
std::optional<CheckAnswer> ReadCheckAnswer(std::string_view answer);

// "ptuiCB('0','0','url','0','message', ...);": the outcome and the service's text.
struct LoginAnswer {
  bool ok = false;
  std::string message;  // the fifth field
};
// Nothing when the answer does not hold the five quoted fields of the call.
std::optional<LoginAnswer> ReadLoginAnswer(std::string_view answer);

}  // namespace vandri
