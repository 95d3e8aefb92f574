/*
 * Reads the login service's two answers by scanning their quoted, comma-separated fields, apart
 * from any transfer.
 */
#include "core/session/LoginAnswers.h"

#include "core/session/TextScan.h"

namespace vandri {

std::optional<CheckAnswer> ReadCheckAnswer(std::string_view answer) {
  // What '(.*?)','(.*?)' finds.
  const auto fields = ScanDelimitedFields(answer, "'", "','", "'", 2);
  if (!fields) return std::nullopt;
  CheckAnswer result;
  // A first field of "0" means no captcha is needed, and the second field is then the code to
  // send; any other first field makes the second one the captcha type.
  if ((*fields)[0] == "0") {
    result.code = std::string((*fields)[1]);
  } else {
    result.needsCaptcha = true;
    result.captchaType = std::string((*fields)[1]);
  }
  return result;
}

std::optional<LoginAnswer> ReadLoginAnswer(std::string_view answer) {
  // What ptuiCB\('(.*?)','(.*?)','(.*?)','(.*?)','(.*?)'\); finds.
  const auto fields = ScanDelimitedFields(answer, "ptuiCB('", "','", "');", 5);
  if (!fields) return std::nullopt;
  return LoginAnswer{(*fields)[0] == "0", std::string((*fields)[4])};
}

}  // namespace vandri
