/*
 * Decoding HTML entities must keep valid UTF-8 input valid; any other input need only not crash.
 */
#include "core/session/Charset.h"
#include "core/session/Entities.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(entities) {
  const std::string_view text = vandri::fuzz::Text(data, size);
  const std::string decoded = vandri::DecodeEntities(text);
  if (vandri::IsValidUtf8(text) && !vandri::IsValidUtf8(decoded)) {
    vandri::fuzz::Broken("UTF-8 in, something else out");
  }
  return 0;
}
