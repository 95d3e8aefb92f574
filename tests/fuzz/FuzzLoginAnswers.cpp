/*
 * Feeds the same input text to the check and login answer readers.
 */
#include "core/session/LoginAnswers.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(loginanswers) {
  const std::string_view text = vandri::fuzz::Text(data, size);
  vandri::ReadCheckAnswer(text);
  vandri::ReadLoginAnswer(text);
  return 0;
}
