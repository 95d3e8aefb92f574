#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/data/GameTables.h"

namespace vandri {

// The entries of the card strategy dialog's drop-down lists, from the engine's tables: shown
// texts with the ids they stand for.

// Every theme but those of type 5, in catalogue order, shown as ThemeChoiceText.
DropDown ThemeChoices(const CatalogueTables& catalogue);
// The gifts the theme `themeValue` (its decimal id) offers, in `theme_gift` order; a gift id
// missing from the gift catalogue is left out.
DropDown GiftChoices(const CatalogueTables& catalogue, const std::string& themeValue);
// Whether the theme lists offer theme `theme`, and its gift list gift `gift`.
bool OffersTheme(const CatalogueTables& catalogue, std::int32_t theme);
bool OffersGift(const CatalogueTables& catalogue, std::int32_t theme, std::int32_t gift);
// The gift whose id, written in decimal, is exactly `idText` ("03" is not gift 3), as the gift
// list names gifts; null when there is none.
const TGiftInfo* GiftByIdText(const CatalogueTable<TGiftInfo>& gifts, std::string_view idText);
// The gift's name cut to 31 characters, then "[" + QQShow + "]".
std::string GiftChoiceText(const TGiftInfo& gift);
// "[QQ]nickname": a friend as the friend lists offer it.
std::string FriendChoiceText(const TFriend& friendRecord);
// FriendChoiceText for each friend, in list order, standing for the QQ number.
DropDown FriendChoices(const Table<TFriend>& friends);

}  // namespace vandri
