/*
 * Builds the practice server's demo world and moves it forward in time. MakeDemoWorld takes a
 * given catalogue or generates one, adds fixed players and accounts made by MakeAccount, links
 * them as friends and fills their starting boxes. AddMissingAccounts merges a freshly made world
 * into one kept on disk. World::Advance is the time-driven step: it turns elapsed time into draw
 * chances and runs the guest-slot schedule. Cards and friends for the guest slot are picked
 * through Mix from the world seed and the scheduled time, so the same world and clock always give
 * the same visits.
 */
#include <algorithm>

#include "Catalogue.h"
#include "SimWorld.h"

namespace sim {
namespace {

// One chance grows per 1800 seconds, up to kMaxChances; unlike the guest-slot times, this is not
// scaled by refineTimeScale.
constexpr std::int64_t kChanceStep = 1800;
constexpr int kMaxChances = 16;
constexpr std::int64_t kGuestCollectDelay = 900;  // a friend fetches a finished card after this
// The wait after a friend fetches a card before the next visit; it is scaled, so at scale 0.02 it
// becomes 216 seconds.
constexpr std::int64_t kGuestPause = 3 * 3600;

// A deterministic 64-bit mix of two values: equal inputs give an equal pick, which keeps guest
// visits reproducible for a seed.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  std::uint64_t x = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  return x ^ (x >> 29);
}

// Applies refineTimeScale but never returns less than one second: 900 at scale 0.02 gives 18, and
// 10 at 0.02 gives 1 rather than 0.
std::int64_t Scaled(const World& world, std::int64_t seconds) {
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * world.refineTimeScale));
}

// Cards that friends refine in a player's stove: any refined card.
std::vector<const Card*> GuestCards(const Catalogue& catalogue) {
  std::vector<const Card*> cards;
  for (const Card& card : catalogue.cards) {
    // A price above 10 leaves out the basic cards, and the recipe check keeps only cards that can
    // be refined; the pointers point into the catalogue.
    if (card.price > 10 && catalogue.FindRecipe(card.id) != nullptr) cards.push_back(&card);
  }
  return cards;
}

Account MakeAccount(const std::string& qq, const std::string& password, const std::string& nick,
                    std::int64_t now) {
  Account a;
  a.qq = qq;
  a.password = password;
  a.nick = nick;
  a.money = 3000;
  a.exp = 1200;
  a.mana = 80;
  a.regti = now - 40 * 86400 + 1000;
  // Aligns the chance clock to the last whole step since registration: now - regti is 3455000,
  // which is 1919 whole steps, so the clock is now - 800 and the next chance comes 1000 seconds
  // later.
  a.chanceClock = a.regti + ((now - a.regti) / kChanceStep) * kChanceStep;
  a.chances = 5;
  a.lastrandti = now - 3600;
  a.lastgetmoneyti = now - 86400;
  a.changebox.resize(10);
  a.storebox.resize(8);
  a.stoves.resize(2);
  a.activeProp = 1;
  a.propExpire = now + 7 * 86400;
  a.nextGuestAt = now + 600;
  return a;
}

}  // namespace

Account* World::FindAccount(const std::string& qq) {
  const auto it = accounts.find(qq);
  return it == accounts.end() ? nullptr : &it->second;
}

const Player* World::FindPlayer(const std::string& qq) const {
  const auto it = players.find(qq);
  return it == players.end() ? nullptr : &it->second;
}

void World::Advance(Account& a, std::int64_t now) const {
  // Chances grow in whole steps, and the clock advances by the same steps even when the cap is
  // hit, so time spent at 16 is not banked. For example, clock 0, now 4000 and 5 chances give
  // steps 2, chances 7 and clock 3600.
  if (now >= a.chanceClock + kChanceStep) {
    const std::int64_t steps = (now - a.chanceClock) / kChanceStep;
    a.chances = static_cast<int>(std::min<std::int64_t>(kMaxChances, a.chances + steps));
    a.chanceClock += steps * kChanceStep;
  }

  // The guest slot: a friend puts a card in, and fetches it a while after it is done unless the
  // player pinned it first. Bounded: each turn moves the schedule forward.
  for (int turn = 0; turn < 4 && a.nextGuestAt > 0; ++turn) {
    // An occupied slot is fetched once it is finished plus the scaled delay; until then the loop
    // stops.
    if (a.guest.cardId > 0) {
      const std::int64_t collectAt = a.guest.Finish() + Scaled(*this, kGuestCollectDelay);
      if (now < collectAt) break;
      a.guest = StoveSlot{};
      // The max keeps a visit that is already planned later; otherwise the next visit follows the
      // pause after the fetch.
      a.nextGuestAt = std::max(a.nextGuestAt, collectAt + Scaled(*this, kGuestPause));
      continue;
    }
    if (now < a.nextGuestAt) break;
    std::vector<std::string> others;
    for (const std::string& f : a.friends) {
      if (f != a.qq) others.push_back(f);
    }
    const auto cards = GuestCards(catalogue);
    // With no other friend or no guest card, nextGuestAt becomes 0, and since the loop needs it
    // positive, visits stop for good.
    if (others.empty() || cards.empty()) {
      a.nextGuestAt = 0;
      break;
    }
    // The pick comes from the scheduled time, not from now, so a late Advance chooses the same
    // card and friend as a timely one. The low bits choose the card; the bits from 16 up choose
    // the friend.
    const std::uint64_t pick = Mix(seed, static_cast<std::uint64_t>(a.nextGuestAt));
    a.guest.cardId = cards[pick % cards.size()]->id;
    // The card starts at the scheduled time, so a visit due while the account sat idle is
    // back-dated and may be finished and fetched within this same call.
    a.guest.btime = a.nextGuestAt;
    a.guest.locktime = Scaled(*this, 1800);
    a.guest.uin = others[(pick >> 16) % others.size()];
    a.nextGuestAt = a.guest.btime;  // the next visit is planned when this one ends
  }
}

World MakeDemoWorld(std::uint64_t seed, std::int64_t now, std::optional<Catalogue> catalogue,
                    int accounts) {
  World world;
  world.seed = seed;
  world.catalogue = catalogue ? std::move(*catalogue) : GenerateCatalogue(seed);

  world.players["10001"] = {"10001", "魔卡<新手>", false};
  world.players["10002"] = {"10002", "红钻&达人", true};
  world.players["20001"] = {"20001", "小明", true};
  world.players["20002"] = {"20002", "阿花&小草", false};
  world.players["20003"] = {"20003", "老王\"炼卡\"", false};

  Account first = MakeAccount("10001", "vandri01", world.players["10001"].nick, now);
  first.friends = {"20001", "10001", "10002", "20002", "20003"};
  Account second = MakeAccount("10002", "vandri02", world.players["10002"].nick, now);
  second.redvip = true;
  second.yearvip = true;
  second.captchaAtLogin = true;
  second.stoves.resize(3);
  second.friends = {"10001", "10002", "20001", "20002"};

  // More demo accounts, each a plain player like the first, with every other demo account
  // among its friends so that their stoves can be used on one another.
  std::vector<Account> more;
  // Starts at 3 because 1 and 2 are first and second, so with accounts of 2 or fewer no extra
  // accounts are made; even-numbered extras are red diamond players.
  for (int n = 3; n <= accounts; ++n) {
    const std::string qq = DemoAccountNumber(n);
    world.players[qq] = {qq, "练习号" + std::to_string(n), n % 2 == 0};
    Account extra = MakeAccount(qq, DemoPassword(n), world.players[qq].nick, now);
    // An extra account's friends are 20001, itself, every other demo number up to `accounts`, then
    // 20002; first and second also gain each extra as a friend.
    extra.friends = {"20001", qq};
    for (int other = 1; other <= accounts; ++other) {
      if (other != n) extra.friends.push_back(DemoAccountNumber(other));
    }
    extra.friends.push_back("20002");
    first.friends.push_back(qq);
    second.friends.push_back(qq);
    more.push_back(std::move(extra));
  }

  // A start in the boxes: basic cards of the first themes and one refined card.
  std::vector<Account*> demo = {&first, &second};
  for (Account& extra : more) demo.push_back(&extra);
  const auto& cards = world.catalogue.cards;
  std::size_t slot = 0;
  for (const Card& card : cards) {
    // Fills up to six change-box slots with basic (price 10) cards: the first two take basic cards
    // in catalogue order from any theme, later ones only from the first theme. themes.front()
    // requires at least one theme.
    if (card.price != 10 || slot >= 6) continue;
    if (card.themeId == world.catalogue.themes.front().id || slot < 2) {
      for (Account* a : demo) a->changebox[slot].cardId = card.id;
      ++slot;
    }
  }
  // The first card priced 20 goes into storebox slot 0 of every demo account.
  for (const Card& card : cards) {
    if (card.price == 20) {
      for (Account* a : demo) a->storebox[0].cardId = card.id;
      break;
    }
  }
  for (Account* a : demo) {
    // With accounts equal to 1 only the first account is stored; the second is built but left out.
    if (accounts >= 2 || a == &first) world.accounts[a->qq] = *a;
  }
  return world;
}

void AddMissingAccounts(World& kept, const World& made) {
  for (const auto& [qq, account] : made.accounts) {
    // Accounts already kept stay as they are, and try_emplace leaves an existing player unchanged.
    if (kept.accounts.contains(qq)) continue;
    kept.accounts[qq] = account;
    if (const Player* player = made.FindPlayer(qq)) kept.players.try_emplace(qq, *player);
  }
  // Merges the friend lists: friends that `made` lists and `kept` lacks are appended in made's
  // order, kept's own friends keep their order, and accounts absent from `made` are untouched.
  for (auto& [qq, account] : kept.accounts) {
    const auto it = made.accounts.find(qq);
    if (it == made.accounts.end()) continue;
    for (const std::string& friendQq : it->second.friends) {
      if (std::find(account.friends.begin(), account.friends.end(), friendQq) ==
          account.friends.end()) {
        account.friends.push_back(friendQq);
      }
    }
  }
}

std::string DemoAccountNumber(int n) {
  return std::to_string(10000 + n);
}

std::string DemoPassword(int n) {
  const std::string digits = std::to_string(n);
  // n=3 gives "vandri03", 12 gives "vandri12", 123 gives "vandri123".
  return "vandri" + (digits.size() < 2 ? "0" + digits : digits);
}

}  // namespace sim
