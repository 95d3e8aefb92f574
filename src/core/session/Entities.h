#pragma once

#include <string>
#include <string_view>

namespace vandri {

// Decodes the HTML entities of the game's messages and nicknames. Takes and returns UTF-8:
// "&#NNN;" / "&#xHH;" become the UTF-8 of that code point, "&amp;" "&quot;" "&lt;" "&gt;" their
// characters, every other byte passes unchanged, and so does an "&" that starts no entity.
std::string DecodeEntities(std::string_view text);

}  // namespace vandri
