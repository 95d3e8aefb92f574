#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/session/BeijingTime.h"

namespace vandri {

// The catalogue's records: a name is a view into the buffer of the table that holds the record.
struct TCardInfo {
  std::int32_t Id = 0;
  std::string_view Name;  // at most 40 GBK bytes
  std::int32_t ThemeId = 0;
  std::int32_t Price = 0;
  friend bool operator==(const TCardInfo&, const TCardInfo&) = default;
};

struct TThemeInfo {
  std::int32_t Id = 0;
  std::string_view Name;  // at most 40 GBK bytes
  std::uint8_t Diff = 0;
  std::int32_t Time = 0;
  bool Pages = false;
  std::uint8_t Type = 0;
  friend bool operator==(const TThemeInfo&, const TThemeInfo&) = default;
};

struct TCombInfo {
  std::int32_t ThemeId = 0;
  std::int32_t Id = 0;  // the card the recipe makes
  std::int32_t From1 = 0;
  std::int32_t From2 = 0;
  std::int32_t From3 = 0;
  std::int32_t Time = 0;
  friend bool operator==(const TCombInfo&, const TCombInfo&) = default;
};

struct TPropInfo {
  std::int32_t Id = 0;
  std::string_view Name;  // at most 20 GBK bytes
  std::int32_t Price = 0;
  double Exp = 0.0;
};

struct TGiftInfo {
  std::int32_t Id = 0;
  std::string_view Name;  // at most 30 GBK bytes
  std::int32_t QQShow = 0;
  friend bool operator==(const TGiftInfo&, const TGiftInfo&) = default;
};

// A pair of the maker's gift list: the theme's id and the gift's id, both as the texts given
// (a gift is found by its id written exactly so, so "03" is not gift 3).
struct TThemeGift {
  std::string_view ThemeId;
  std::string_view GiftId;
  // The texts a table keeps in its own buffer.
  static constexpr std::string_view TThemeGift::*kTexts[] = {&TThemeGift::ThemeId,
                                                             &TThemeGift::GiftId};
  friend bool operator==(const TThemeGift&, const TThemeGift&) = default;
};

// A slot of the exchange box or the safe box.
struct TBoxSlot {
  std::int32_t Slot = 0;
  std::int32_t Status = 0;
  std::int32_t Unlock = 0;
  std::int32_t CardId = 0;  // 0: empty
  std::int32_t Type = 0;
  bool St = false;
  std::int32_t ThemeId = 0;  // from the catalogue
  std::int32_t Price = 0;    // from the catalogue
};

// A stove position: 0..LastOwnStove own, 5 the guest slot, 6 and 7 the friend stove slots.
struct TStoveSlot {
  std::int32_t Slot = 0;
  std::int32_t Stove = 0;
  std::int64_t BTime = 0;  // Unix seconds, of the years 1970-2100
  std::int32_t LockTime = 0;
  std::int32_t CardId = 0;
  std::int32_t ThemeId = 0;
  std::int32_t Price = 0;
  std::int32_t Type = 0;
  std::int32_t Prop = 0;
  std::int32_t Flag = 0;
  std::string OpUin;  // at most 11 characters
  // The card whose names the row shows: a card the catalogue lacks leaves the names before it.
  std::int32_t NamedCard = 0;
  std::int64_t Finish() const { return BTime + LockTime; }
};

struct TMarketCard {
  std::int32_t CardId = 0;
  std::string Name;  // left unset by the market read
  std::int32_t ThemeId = 0;
  std::int32_t Offer = 0;  // its place in the market's list
};

// One card of a chosen set in a progress list.
struct TCardProgress {
  std::int32_t Id = 0;
  std::string Name;
  std::int32_t From1 = 0, From2 = 0, From3 = 0;
  std::int32_t Stored = 0;
  std::int32_t From1Stored = 0, From2Stored = 0, From3Stored = 0;
  std::int32_t Refining = 0;
  std::int32_t From1Refining = 0, From2Refining = 0, From3Refining = 0;
  std::int32_t Need = 1;
  std::int32_t Have = 0;
  std::int32_t Price = 0;
};

// A friend of the player: the QQ number as the friends list writes it, and the nickname.
struct TFriend {
  std::string Uin;
  std::string Nick;
};

// The player's values; none until the main page is read. Money, experience and level are kept
// as the answers write them: the stove and sale answers' values are shown as they are.
struct PlayerValues {
  std::string UserNick;
  std::string UserMoney = "0";
  std::string UserExp = "0";
  std::optional<std::int32_t> UserRandChance;
  std::optional<BeijingTime> UserLastRandti;  // Beijing time
  std::optional<BeijingTime> UserLastGetMoneytTi;
  std::string UserLv;
  std::optional<std::int32_t> UserRedVip;
  std::optional<std::int32_t> UserMana;
  std::optional<std::int32_t> UserYearVip;
  std::optional<BeijingTime> propsexpire;
};

}  // namespace vandri
