#pragma once

#include <cstdint>
#include <string>

namespace vandri {

// A time of day to the second, as the general settings keep the scheduled close.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Card strategy switches and the chosen sets ("card.xml"). A new account's values come from
// NewCardSet(); the members start empty.
struct TCardSet {
  bool readMarket = false;
  bool exchangeWithMarket = false;
  bool drawRandomCards = false;
  bool refineOnOwnStoves = false;
  bool useFriendStoves = false;
  bool collectFromFriendStoves = false;
  bool buyCards = false;
  bool sellCards = false;
  bool pinFriendStoves = false;
  bool twoSets = false;
  bool handInSets = false;
  bool drawMoney = false;
  std::int32_t firstTheme = 0;
  std::int32_t secondTheme = 0;
  std::int32_t firstGift = 0;
  std::int32_t secondGift = 0;
  std::string firstFriend;  // at most 11 characters
  std::string secondFriend;
  friend bool operator==(const TCardSet&, const TCardSet&) = default;
};

// Numeric card settings ("num.xml").
struct TCardNum {
  std::int32_t drawPolicy = 0;
  std::int32_t drawChancesMin = 0;
  std::int32_t drawChancesMax = 0;
  std::int32_t drawHourFrom = 0;
  std::int32_t drawHourTo = 0;
  std::int32_t maxStoredCopies = 0;
  std::int32_t exchangeBatchMax = 0;
  std::string alertSound;  // path of the alert sound, UTF-8
  friend bool operator==(const TCardNum&, const TCardNum&) = default;
};

// General settings (one file per account in "vd").
struct TConfig {
  bool actAfterPrompt = false;
  bool playSound = false;
  bool repeatSound = false;
  std::int32_t promptAction = 0;
  bool trayBalloons = false;
  bool closeAtTime = false;
  std::int32_t closeAction = 0;
  TimeOfDay closeTime;
  std::int32_t logCleanHours = 0;
  friend bool operator==(const TConfig&, const TConfig&) = default;
};

// The records of an account that has no settings file yet, from the same table as the values
// read for a key a file lacks.
TCardSet NewCardSet();
TCardNum NewCardNum();
TConfig NewConfig();

// Friend numbers are fixed fields of 11 characters in the game client's records.
inline constexpr std::size_t kFriendFieldBytes = 11;

}  // namespace vandri
