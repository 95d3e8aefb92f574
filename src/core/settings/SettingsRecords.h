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
  bool CheckRead = false;
  bool CheckChange = false;
  bool Check_User_Get = false;
  bool Check_Stove_Refine = false;
  bool Check_Stove_Steal = false;
  bool Check_Card_Get = false;
  bool CheckBuy = false;
  bool CheckSale = false;
  bool Check_Stove_pin = false;
  bool CheckTwoCard = false;
  bool Check_card_colleaction_add = false;
  bool check_user_money_draw = false;
  std::int32_t card_theme_0 = 0;
  std::int32_t card_theme_1 = 0;
  std::int32_t card_gift_0 = 0;
  std::int32_t card_gift_1 = 0;
  std::string Friend_0;  // at most 11 characters
  std::string Friend_1;
  friend bool operator==(const TCardSet&, const TCardSet&) = default;
};

// Numeric card settings ("num.xml").
struct TCardNum {
  std::int32_t GetCardType = 0;
  std::int32_t CardNumMin = 0;
  std::int32_t CardNumMax = 0;
  std::int32_t CardTimeMin = 0;
  std::int32_t CardTimeMax = 0;
  std::int32_t CardMax = 0;
  std::int32_t CardChangeNum = 0;
  std::string CardMusic;  // path of the alert sound, UTF-8
  friend bool operator==(const TCardNum&, const TCardNum&) = default;
};

// General settings (one file per account in "vd").
struct TConfig {
  bool CheckAction = false;
  bool CheckPlay = false;
  bool CheckReplay = false;
  std::int32_t Action = 0;
  bool CheckPopo = false;
  bool CheckTime = false;
  std::int32_t CloseAction = 0;
  TimeOfDay CloseTime;
  std::int32_t LogClean = 0;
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
