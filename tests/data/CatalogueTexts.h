#pragma once

namespace vandri::test {

// A small catalogue with the game's quirks: a card element in another case, a price that is not
// a number, a name longer than a name may be, and a recipe of two sources.
inline constexpr const char* kQuirkyCatalogue =
    "<card_info><theme id=\"11\" name=\"星座\" diff=\"300\" time=\"5\" pages=\"2\" type=\"261\"/>"
    "<Card id=\"9\" name=\"x\" theme_id=\"11\" price=\"10\"/>"
    "<card id=\"1101\" name=\"传说中的风云在很久很久以前被封印于遥远东方\" theme_id=\"11\" "
    "price=\"abc\"/>"
    "<comb theme_id=\"11\" id=\"1109\" from=\"12,34,56\" time=\"1800\"/>"
    "<comb theme_id=\"11\" id=\"1110\" from=\"12,34\" time=\"1800\"/></card_info>";

}  // namespace vandri::test
