/*
 * GBK decoding must give valid UTF-8 or throw CharsetError. For valid UTF-8 input, a GBK byte cut
 * to a limit of 0 to 40 must be a prefix within that limit, and a character cut must split
 * nothing.
 */
#include "core/session/Charset.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(charset) {
  using namespace vandri;
  const std::string_view text = fuzz::Text(data, size);
  try {
    const std::string utf8 = GbkToUtf8(text);
    if (!IsValidUtf8(utf8)) fuzz::Broken("GBK read into something that is not UTF-8");
  } catch (const CharsetError&) {
  }
  if (!IsValidUtf8(text)) return 0;
  const std::size_t limit = size % 41;
  const std::string cut = CutToGbkBytes(text, limit);
  if (GbkLength(cut) > limit || !text.starts_with(cut)) fuzz::Broken("the cut is no prefix");
  if (!IsValidUtf8(CutToCharacters(text, limit))) fuzz::Broken("a character was split");
  try {
    Utf8ToGbk(text);
  } catch (const CharsetError&) {
  }
  return 0;
}
