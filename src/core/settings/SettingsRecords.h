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

// Card strategy switches and the chosen sets ("card.xml"). The member initialisers are the
// values of an account that has no file yet.
struct TCardSet {
  bool CheckRead = true;
  bool CheckChange = true;
  bool Check_User_Get = true;
  bool Check_Stove_Refine = true;
  bool Check_Stove_Steal = true;
  bool Check_Card_Get = true;
  bool CheckBuy = true;
  bool CheckSale = true;
  bool Check_Stove_pin = true;
  bool CheckTwoCard = true;
  bool Check_card_colleaction_add = true;
  bool check_user_money_draw = true;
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
  std::int32_t CardMax = 9;
  std::int32_t CardChangeNum = 1;
  std::string CardMusic;  // path of the alert sound, UTF-8
  friend bool operator==(const TCardNum&, const TCardNum&) = default;
};

// General settings (one file per account in "vd").
struct TConfig {
  bool CheckAction = false;
  bool CheckPlay = false;
  bool CheckReplay = true;
  std::int32_t Action = 0;
  bool CheckPopo = true;
  bool CheckTime = false;
  std::int32_t CloseAction = 0;
  TimeOfDay CloseTime;
  std::int32_t LogClean = 4;
  friend bool operator==(const TConfig&, const TConfig&) = default;
};

// Friend numbers are fixed fields of 11 characters in the game client's records.
inline constexpr std::size_t kFriendFieldBytes = 11;

}  // namespace vandri
