/*
 * Form encoding and then decoding must give any bytes back, and decoding raw input may fail only
 * by FormDecodeError.
 */
#include "core/session/FormEncoding.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(formencoding) {
  const std::string_view text = vandri::fuzz::Text(data, size);
  if (vandri::FormDecode(vandri::FormEncode(text)) != text) {
    vandri::fuzz::Broken("decoding an encoding does not give the bytes back");
  }
  try {
    vandri::FormDecode(text);
  } catch (const vandri::FormDecodeError&) {
  }
  return 0;
}
