#pragma once

// The practice server's world: the catalogue and the accounts it plays. Plain data; the rules
// that change it live in GameScripts, the time-driven changes in World.cpp.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AnswerShape.h"

namespace sim {

struct Theme {
  int id = 0;
  std::string name;
  int diff = 1;
  std::int64_t time = 0;  // release time
  int pages = 1;
  int type = 0;  // 0 current, 1 history, 5 reward cards
};

struct Card {
  int id = 0;
  std::string name;
  int themeId = 0;
  int price = 10;
};

struct Recipe {
  int themeId = 0;
  int id = 0;  // the card it makes
  std::array<int, 3> from{};
  int time = 0;  // seconds of refining
};

struct Prop {
  int id = 0;
  std::string name;
  int price = 0;
  std::string exp;  // written as it stands: "2", "1.5"
};

struct Gift {
  int id = 0;
  std::string name;
  int qqshow = 0;
};

struct ThemeGift {
  int themeId = 0;
  int giftId = 0;
};

struct Catalogue {
  std::vector<Theme> themes;
  std::vector<Card> cards;
  std::vector<Recipe> recipes;
  std::vector<Prop> props;
  std::vector<Gift> gifts;
  std::vector<ThemeGift> themeGifts;

  const Card* FindCard(int id) const;
  const Theme* FindTheme(int id) const;
  const Recipe* FindRecipe(int cardId) const;
  std::vector<const Card*> ThemeCards(int themeId) const;
};

struct BoxSlot {
  int cardId = 0;
  int status = 0;
  int unlock = 0;
  int type = 0;
  int st = 0;
};

struct StoveSlot {
  int cardId = 0;
  std::int64_t btime = 0;
  std::int64_t locktime = 0;
  int stove = 1;
  int type = 0;
  int prop = 0;
  int flag = 0;
  std::string uin;  // the guest slot: the friend refining here
  std::int64_t Finish() const { return btime + locktime; }
};

// The player's card in a friend's stove.
struct FriendStove {
  std::string friendUin;
  int cardId = 0;
  std::int64_t btime = 0;
  std::int64_t locktime = 0;
  std::int64_t Finish() const { return btime + locktime; }
};

// Someone the accounts can have as a friend; demo accounts are players too.
struct Player {
  std::string qq;
  std::string nick;  // UTF-8
  bool redvip = false;
};

struct Account {
  std::string qq;
  std::string password;  // the bytes the login page digests: GBK
  std::string nick;      // UTF-8; written with entities
  int money = 0;
  int exp = 0;
  int mana = 0;
  bool redvip = false;
  bool yearvip = false;
  bool captchaAtLogin = false;
  std::int64_t regti = 0;
  int chances = 0;
  std::int64_t chanceClock = 0;  // the growth point that the chance count has reached
  std::int64_t lastrandti = 0;
  std::int64_t lastgetmoneyti = 0;
  std::int64_t lastVipGift = 0;
  std::vector<BoxSlot> changebox;
  std::vector<BoxSlot> storebox;
  std::vector<StoveSlot> stoves;            // own stoves, positions 0..n-1
  StoveSlot guest;                          // position 5
  std::array<FriendStove, 2> friendStoves;  // positions 6 and 7
  std::vector<std::string> friends;         // QQ numbers, the player's own among them
  int activeProp = 0;
  std::int64_t propExpire = 0;
  std::int64_t nextGuestAt = 0;  // when a friend next puts a card into the guest slot

  int Level() const { return 1 + exp / 500; }
  int FriendStoveSlots() const { return redvip ? 2 : 1; }
};

struct World {
  Catalogue catalogue;
  std::map<std::string, Player> players;
  std::map<std::string, Account> accounts;
  std::uint64_t seed = 1;
  double refineTimeScale = 1.0;  // below 1 in the demo, so refining shows progress in minutes
  AnswerShape shape = AnswerShape::kPlain;  // of every XML text the game and the maker write

  Account* FindAccount(const std::string& qq);
  const Player* FindPlayer(const std::string& qq) const;

  // Everything that happens by itself as time passes: chances grow, friends use the guest slot
  // and fetch their cards. Run before every request that reads or changes the account.
  void Advance(Account& account, std::int64_t now) const;
};

// The demo world of a seed: the generated catalogue (or `catalogue` when given) and `accounts`
// demo accounts. The first two are 10001 (vandri01, a plain player) and 10002 (vandri02, a red
// diamond member asked for a code at login); the n-th after them is 10000+n, password
// "vandri" with n in two digits at least, a plain player.
inline constexpr int kDefaultDemoAccounts = 2;
inline constexpr int kMostDemoAccounts = 500;
World MakeDemoWorld(std::uint64_t seed, std::int64_t now,
                    std::optional<Catalogue> catalogue = std::nullopt,
                    int accounts = kDefaultDemoAccounts);
// The accounts of `made` that `kept` lacks join it, friends of the others as in `made`: a world
// kept from a start with fewer demo accounts.
void AddMissingAccounts(World& kept, const World& made);
std::string DemoAccountNumber(int n);
std::string DemoPassword(int n);

}  // namespace sim
