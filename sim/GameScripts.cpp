/*
 * Runs the practice server's game scripts against one account. RunGameScript maps a script name to
 * its handler, advances the world for the account to now and runs the handler; a handler checks
 * the form and the account, throws a Refusal at the first rule broken, and otherwise changes the
 * Account in place and writes its reply through Answer. A Refusal becomes a refusal answer, XML
 * with code and message, or JSON for the market read. Answer builds on ShapedXml in the world's
 * shape and seed, so each world writes its answers in one shape.
 */
#include "GameScripts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

#include "ShapedXml.h"

namespace sim {
namespace {

// The code a refusal carries unless the handler gives another; MoneyDraw gives -32001.
constexpr int kRefused = -2001;
// Ceiling that VipGift keeps the random-draw chances under.
constexpr int kMaxChances = 16;
// Wait, in now's units, after the guest card's Finish before Pin may take it.
constexpr std::int64_t kPinDelay = 300;
// Offers drawn for each market window.
constexpr int kOffersPerWindow = 6;

// One answer document in the world's shape: the root carries the envelope's code, first in
// the plain shape.
class Answer {
 public:
  // code is added first so it leads the root's attributes; RefusalXml overwrites its value instead
  // of adding a second code.
  explicit Answer(const World& world) : world_(world), xml_("QQHOME", "root") {
    Root().append_attribute("code") = 0;
  }
  pugi::xml_node Root() { return xml_.Root(); }
  pugi::xml_node Child(const char* name) { return Root().append_child(name); }
  // A child element that the client takes by its place, whatever its name.
  pugi::xml_node AnyNameChild(pugi::xml_node parent, const char* name) {
    pugi::xml_node child = parent.append_child(name);
    xml_.Rename(child, "item");
    return child;
  }
  ShapedXml& Xml() { return xml_; }
  // Text always uses the world's shape and seed.
  std::string Text() { return xml_.Text(world_.shape, world_.seed); }

 private:
  const World& world_;
  ShapedXml xml_;
};

// Thrown through Refuse and caught in RunGameScript.
struct Refusal {
  int code;
  std::string message;
};

// Scripts throw a Refusal for every rule the request breaks.
[[noreturn]] void Refuse(std::string message, int code = kRefused) {
  throw Refusal{code, std::move(message)};
}

// safe picks the storebox, otherwise the changebox; forms send this as 1 and 0.
std::vector<BoxSlot>& Box(Account& a, bool safe) {
  return safe ? a.storebox : a.changebox;
}

// Any slot outside the box, negative or past its size, is refused, so callers can use the returned
// reference without further checks.
BoxSlot& SlotAt(std::vector<BoxSlot>& box, std::int64_t slot) {
  if (slot < 0 || slot >= static_cast<std::int64_t>(box.size())) Refuse("卡位不存在。");
  return box[static_cast<std::size_t>(slot)];
}

// A slot whose cardId is zero or below counts as empty; -1 when none is.
int FirstEmpty(const std::vector<BoxSlot>& box) {
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (box[i].cardId <= 0) return static_cast<int>(i);
  }
  return -1;
}

struct Placed {
  int location;  // 0 exchange box, 1 safe box
  int slot;
};

// A card that comes off a stove goes to the exchange box, or to the safe box when that is full.
Placed PlaceCard(Account& a, int cardId) {
  int slot = FirstEmpty(a.changebox);
  if (slot >= 0) {
    a.changebox[slot] = BoxSlot{cardId};
    return {0, slot};
  }
  slot = FirstEmpty(a.storebox);
  if (slot >= 0) {
    a.storebox[slot] = BoxSlot{cardId};
    return {1, slot};
  }
  // Refuse never returns, so no return is needed after it.
  Refuse("换卡箱和保险箱都已经满了。");
}

// Scales recipe seconds by refineTimeScale, truncating, and never below 1: 1800 seconds at scale
// 0.001 gives 1.8, truncated to 1.
std::int64_t ScaledTime(const World& world, int seconds) {
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * world.refineTimeScale));
}

// A uin in the form must be the account's own; a form without uin passes.
void CheckUin(const Account& a, const FormItems& form) {
  if (form.Has("uin") && form.First("uin") != a.qq) Refuse("用户信息错误。");
}

// The recipe's three source slots named by slot1..3/slottype1..3, each holding its source.
// A slot may serve one source only: a doubled source needs two cards.
std::vector<BoxSlot*> RecipeSources(Account& a, const Recipe& recipe, const FormItems& form) {
  std::vector<BoxSlot*> sources;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::int64_t slot = form.Number("slot" + n);
    const std::int64_t type = form.Number("slottype" + n);
    if (type != 0 && type != 1) Refuse("卡片位置错误。");
    BoxSlot& box = SlotAt(Box(a, type == 1), slot);
    if (box.cardId != recipe.from[i]) Refuse("炼卡所需的卡片不足。");
    // The same slot named twice is refused, so a recipe that lists one card twice needs two slots
    // that hold it.
    if (std::find(sources.begin(), sources.end(), &box) != sources.end()) {
      Refuse("炼卡所需的卡片不足。");
    }
    sources.push_back(&box);
  }
  return sources;
}

// The target must be a catalogue card with a recipe, and themeid must match that card's theme;
// card is dereferenced only after recipe is known to be non-null, which needs card to be non-null.
const Recipe& TargetRecipe(const World& world, const FormItems& form) {
  const Card* card = world.catalogue.FindCard(static_cast<int>(form.Number("targetid")));
  const Recipe* recipe = card ? world.catalogue.FindRecipe(card->id) : nullptr;
  if (recipe == nullptr) Refuse("这张卡片不能合成。");
  if (form.Number("themeid") != card->themeId) Refuse("卡片主题错误。");
  return *recipe;
}

// cur is the box's size with empty slots counted; only filled slots are written, each with its
// index, so the client places cards by slot and not by order.
void WriteBoxes(Answer& answer, pugi::xml_node node, const std::vector<BoxSlot>& box) {
  node.append_attribute("cur") = static_cast<int>(box.size());
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (box[i].cardId <= 0) continue;
    pugi::xml_node c = answer.AnyNameChild(node, "card");
    c.append_attribute("slot") = static_cast<int>(i);
    c.append_attribute("status") = box[i].status;
    c.append_attribute("unlock") = box[i].unlock;
    c.append_attribute("id") = box[i].cardId;
    c.append_attribute("type") = box[i].type;
    c.append_attribute("st") = box[i].st;
    answer.Xml().Extra(c, "url", ExtraUrl("card", box[i].cardId));
  }
}

// Writes the same attributes for every kind of stove; callers rename the element or drop slot as
// needed.
pugi::xml_node WriteStove(pugi::xml_node parent, int slot, const StoveSlot& s) {
  pugi::xml_node c = parent.append_child("card");
  c.append_attribute("slot") = slot;
  c.append_attribute("stove") = s.stove;
  c.append_attribute("btime") = static_cast<long long>(s.btime);
  c.append_attribute("locktime") = static_cast<long long>(s.locktime);
  c.append_attribute("id") = s.cardId;
  c.append_attribute("type") = s.type;
  c.append_attribute("prop") = s.prop;
  c.append_attribute("flag") = s.flag;
  return c;
}

// The main page's element names match in any letter case, the ones below its boxes in any name.
std::string MainPage(const World& world, Account& a, const FormItems& form, std::int64_t now) {
  // Two answers: with stoveinfo=1 only one friend stove, otherwise the full page of user, boxes,
  // stoves and active prop.
  Answer answer(world);
  pugi::xml_node hello = answer.Child("hello");
  hello.append_attribute("time") = static_cast<long long>(now);
  answer.Xml().Rename(hello, "Hello");
  if (form.First("stoveinfo") == "1") {
    // One friend's stove, as the player's second friend stove slot shows it.
    const std::string friendUin = form.First("opuin");
    const auto it = std::find_if(
        a.friendStoves.begin(), a.friendStoves.end(),
        [&](const FriendStove& f) { return f.cardId > 0 && f.friendUin == friendUin; });
    // Only a friend stove that holds a card and carries that friend's uin matches.
    if (it == a.friendStoves.end()) Refuse("好友的炼卡炉中没有你的卡片。");
    StoveSlot shown;
    shown.cardId = it->cardId;
    shown.btime = it->btime;
    shown.locktime = it->locktime;
    // Here the names are the ones the client looks for.
    pugi::xml_node stovebox = answer.Child("stovebox");
    // The stove is written as slot 7, and then slot is dropped from the element.
    WriteStove(stovebox, 7, shown).remove_attribute("slot");
    return answer.Text();
  }

  pugi::xml_node user = answer.Child("user");
  user.append_attribute("nick") = EntityText(a.nick).c_str();
  answer.Xml().Pin(user, "nick");  // the nickname is the first attribute, whatever its name
  answer.Xml().Rename(user, "User");
  user.append_attribute("money") = a.money;
  user.append_attribute("exp") = a.exp;
  user.append_attribute("randchance") = a.chances;
  user.append_attribute("lastrandti") = static_cast<long long>(a.lastrandti);
  user.append_attribute("lastgetmoneyti") = static_cast<long long>(a.lastgetmoneyti);
  user.append_attribute("lv") = a.Level();
  user.append_attribute("redvip") = a.redvip ? 1 : 0;
  user.append_attribute("mana") = a.mana;
  user.append_attribute("yearvip") = a.yearvip ? 1 : 0;
  user.append_attribute("regti") = static_cast<long long>(a.regti);
  pugi::xml_node changebox = answer.Child("changebox");
  WriteBoxes(answer, changebox, a.changebox);
  answer.Xml().Rename(changebox, "ChangeBox");
  pugi::xml_node storebox = answer.Child("storebox");
  WriteBoxes(answer, storebox, a.storebox);
  answer.Xml().Rename(storebox, "STOREBOX");

  pugi::xml_node stovebox = answer.Child("stovebox");
  answer.Xml().Rename(stovebox, "StoveBox");
  // cur is the account's own stoves plus two; the guest card is written at slot 5 and both friend
  // stoves together at slot 6.
  stovebox.append_attribute("cur") = static_cast<int>(a.stoves.size()) + 2;
  auto stove = [&](int slot, const StoveSlot& s) {
    pugi::xml_node c = WriteStove(stovebox, slot, s);
    answer.Xml().Rename(c, "item");
    return c;
  };
  // Empty stoves are left out; a written one keeps its index as slot.
  for (std::size_t i = 0; i < a.stoves.size(); ++i) {
    if (a.stoves[i].cardId > 0) stove(static_cast<int>(i), a.stoves[i]);
  }
  if (a.guest.cardId > 0) stove(5, a.guest).append_attribute("uin") = a.guest.uin.c_str();
  // Both friend stoves share one element at slot 6: the first's card in id and opuin, the second's
  // in id2 and opuin2, written when either holds a card. friendStoves must have at least two
  // entries here.
  const FriendStove& f1 = a.friendStoves[0];
  const FriendStove& f2 = a.friendStoves[1];
  if (f1.cardId > 0 || f2.cardId > 0) {
    StoveSlot shown;
    shown.cardId = f1.cardId;
    shown.btime = f1.btime;
    shown.locktime = f1.locktime;
    pugi::xml_node c = stove(6, shown);
    c.append_attribute("opuin") = f1.friendUin.c_str();
    c.append_attribute("id2") = f2.cardId;
    c.append_attribute("opuin2") = f2.friendUin.c_str();
  }
  pugi::xml_node info = answer.Child("info");
  answer.Xml().Rename(info, "Info");
  // The active prop is written unconditionally, even when activeProp is 0.
  pugi::xml_node prop = answer.AnyNameChild(info, "prop");
  prop.append_attribute("id") = a.activeProp;
  prop.append_attribute("expire") = static_cast<long long>(a.propExpire);
  return answer.Text();
}

// A friend without a Player record in the world shows its qq as nick and redvip 0.
std::string FriendList(World& world, Account& a) {
  Answer answer(world);
  for (const std::string& qq : a.friends) {
    const Player* player = world.FindPlayer(qq);
    pugi::xml_node f = answer.AnyNameChild(answer.Root(), "friend");
    f.append_attribute("uin") = qq.c_str();
    f.append_attribute("nick") = EntityText(player ? player->nick : qq).c_str();
    answer.Xml().Pin(f, "nick");  // the nickname is the second attribute, whatever its name
    f.append_attribute("redvip") = player && player->redvip ? 1 : 0;
  }
  return answer.Text();
}

// Takes a finished card out and answers where it went, with the player's new values.
std::string DeliveredCard(const World& world, Account& a, int cardId, int price) {
  // PlaceCard runs first, so when both boxes are full the refusal comes before exp changes; exp
  // then grows by the card's price.
  const Placed placed = PlaceCard(a, cardId);
  a.exp += price;
  Answer answer(world);
  answer.Root().append_attribute("money") = a.money;
  answer.Root().append_attribute("exp") = a.exp;
  answer.Root().append_attribute("lv") = a.Level();
  pugi::xml_node card = answer.AnyNameChild(answer.Root(), "card");
  card.append_attribute("slot") = placed.slot;
  card.append_attribute("location") = placed.location;
  card.append_attribute("id") = cardId;
  return answer.Text();
}

// A card missing from the catalogue is worth 0, so it adds no exp and sells for nothing.
int PriceOf(const World& world, int cardId) {
  const Card* card = world.catalogue.FindCard(cardId);
  return card ? card->price : 0;
}

std::string Refine(World& world, Account& a, const FormItems& form, std::int64_t now) {
  const Recipe& recipe = TargetRecipe(world, form);
  const auto sources = RecipeSources(a, recipe, form);
  // busy counts the filled own stoves and freeSlot is the first empty one.
  std::size_t busy = 0;
  int freeSlot = -1;
  for (std::size_t i = 0; i < a.stoves.size(); ++i) {
    if (a.stoves[i].cardId > 0) {
      ++busy;
    } else if (freeSlot < 0) {
      freeSlot = static_cast<int>(i);
    }
  }
  // A friend's card still refining in the guest slot takes one stove's place.
  if (a.guest.cardId > 0 && now < a.guest.Finish()) ++busy;
  // For example, three stoves with two busy and a friend's guest card still refining give busy 3,
  // so the free third stove is refused.
  if (freeSlot < 0 || busy >= a.stoves.size()) Refuse("炼卡炉已满，请稍后再来。");
  // The sources are cleared only after every check has passed.
  for (BoxSlot* source : sources) *source = BoxSlot{};
  StoveSlot& stove = a.stoves[static_cast<std::size_t>(freeSlot)];
  stove = StoveSlot{};
  stove.cardId = recipe.id;
  stove.btime = now;
  // locktime holds the scaled duration counted from btime, and the answer sends it as times.
  stove.locktime = ScaledTime(world, recipe.time);
  Answer answer(world);
  pugi::xml_node card = answer.AnyNameChild(answer.Root(), "card");
  card.append_attribute("slotid") = freeSlot;
  card.append_attribute("id") = stove.cardId;
  card.append_attribute("btime") = static_cast<long long>(stove.btime);
  card.append_attribute("times") = static_cast<long long>(stove.locktime);
  return answer.Text();
}

std::string TakeDown(World& world, Account& a, const FormItems& form, std::int64_t now) {
  CheckUin(a, form);
  const std::int64_t slot = form.Number("slotid");
  if (slot < 0 || slot >= static_cast<std::int64_t>(a.stoves.size())) Refuse("炼卡炉不存在。");
  StoveSlot& stove = a.stoves[static_cast<std::size_t>(slot)];
  if (stove.cardId <= 0) Refuse("炼卡炉中没有卡片。");
  // A card can be taken down only once now reaches its stove's Finish.
  if (now < stove.Finish()) Refuse("卡片还没有炼好。");
  const int cardId = stove.cardId;
  std::string text = DeliveredCard(world, a, cardId, PriceOf(world, cardId));
  // The stove is emptied only after delivery succeeded, so a full-box refusal leaves the card on
  // the stove.
  stove = StoveSlot{};
  return text;
}

// The friend must be in the account's friend list and must not be the account itself.
std::string Steal(World& world, Account& a, const FormItems& form, std::int64_t now) {
  const std::string friendUin = form.First("opuin");
  if (friendUin == a.qq ||
      std::find(a.friends.begin(), a.friends.end(), friendUin) == a.friends.end()) {
    Refuse("对方不是你的好友。");
  }
  const Recipe& recipe = TargetRecipe(world, form);
  const auto sources = RecipeSources(a, recipe, form);
  FriendStove* target = nullptr;
  // Only the first FriendStoveSlots() entries are open; a second card at the same friend is
  // refused, and the first empty open entry takes the new one.
  for (int i = 0; i < a.FriendStoveSlots(); ++i) {
    FriendStove& f = a.friendStoves[static_cast<std::size_t>(i)];
    if (f.cardId > 0 && f.friendUin == friendUin) Refuse("你已经在这位好友的炼卡炉中炼卡了。");
    if (f.cardId <= 0 && target == nullptr) target = &f;
  }
  if (target == nullptr) Refuse("没有空闲的好友炼卡位。");
  for (BoxSlot* source : sources) *source = BoxSlot{};
  *target = FriendStove{friendUin, recipe.id, now, ScaledTime(world, recipe.time)};
  Answer answer(world);
  pugi::xml_node card = answer.AnyNameChild(answer.Root(), "card");
  card.append_attribute("id") = target->cardId;
  card.append_attribute("btime") = static_cast<long long>(target->btime);
  card.append_attribute("times") = static_cast<long long>(target->locktime);
  return answer.Text();
}

// Searches every friendStoves entry, not only the open slots, for that friend's card; the entry is
// cleared only after delivery succeeded.
std::string CollectStolen(World& world, Account& a, const FormItems& form, std::int64_t now) {
  CheckUin(a, form);
  const std::string friendUin = form.First("opuin");
  auto it = std::find_if(a.friendStoves.begin(), a.friendStoves.end(), [&](const FriendStove& f) {
    return f.cardId > 0 && f.friendUin == friendUin;
  });
  if (it == a.friendStoves.end()) Refuse("好友的炼卡炉中没有你的卡片。");
  if (now < it->Finish()) Refuse("卡片还没有炼好。");
  const int cardId = it->cardId;
  std::string text = DeliveredCard(world, a, cardId, PriceOf(world, cardId));
  *it = FriendStove{};
  return text;
}

// Takes a friend's finished card from the guest slot once kPinDelay has passed after its Finish,
// then sets nextGuestAt three scaled hours ahead: 3 * 3600 * refineTimeScale, which is 10800 at
// scale 1.
std::string Pin(World& world, Account& a, const FormItems& form, std::int64_t now) {
  CheckUin(a, form);
  if (a.guest.cardId <= 0 || form.First("opuin") != a.guest.uin)
    Refuse("炉子里没有这位好友的卡片。");
  if (now < a.guest.Finish() + kPinDelay) Refuse("好友的卡片炼好不到5分钟，还不能扣卡。");
  const int cardId = a.guest.cardId;
  std::string text = DeliveredCard(world, a, cardId, PriceOf(world, cardId));
  a.guest = StoveSlot{};
  a.nextGuestAt = now + static_cast<std::int64_t>(3 * 3600 * world.refineTimeScale);
  return text;
}

// Lists the offers of the current window and the next, each offer as id and tid, with time the
// units left in the current window; if kMarketWindow were 3600 and now 7300, windows 2 and 3 would
// be listed and time would be 3500.
std::string MarketRead(World& world, std::int64_t now) {
  const std::int64_t window = now / kMarketWindow;
  nlohmann::json data = nlohmann::json::array();
  for (std::int64_t w : {window, window + 1}) {
    nlohmann::json offers = nlohmann::json::array();
    for (const Offer& offer : MarketOffers(world, w))
      offers.push_back({{"id", offer.id}, {"tid", offer.tid}});
    data.push_back(offers);
  }
  const nlohmann::json body = {
      {"code", 0}, {"data", data}, {"time", kMarketWindow - now % kMarketWindow}};
  // The reply is a script line that assigns the JSON to market_data, not bare JSON.
  return "var market_data = " + body.dump() + ";\n";
}

// The wanted card and its theme must be among the current window's offers; the next window, which
// MarketRead also lists, does not count.
std::string Exchange(World& world, Account& a, const FormItems& form, std::int64_t now) {
  const int dest = static_cast<int>(form.Number("destcard"));
  const auto offers = MarketOffers(world, now / kMarketWindow);
  const bool offered = std::any_of(offers.begin(), offers.end(), [&](const Offer& o) {
    return o.id == dest && o.tid == form.Number("desttheme");
  });
  if (!offered) Refuse("商店现在没有这张卡片。");
  std::vector<BoxSlot*> slots;
  // srcinfo lists the source cards as id_slot_safe joined by '|', for example "1101_3_0|1102_0_1"
  // for changebox slot 3 and storebox slot 0.
  std::istringstream tokens(form.First("srcinfo"));
  std::string token;
  while (std::getline(tokens, token, '|')) {
    int id = 0, slot = 0, safe = 0;
    char u1 = 0, u2 = 0;
    std::istringstream parts(token);
    if (!(parts >> id >> u1 >> slot >> u2 >> safe) || u1 != '_' || u2 != '_' || safe < 0 ||
        safe > 1) {
      Refuse("交换的卡片信息错误。");
    }
    BoxSlot& box = SlotAt(Box(a, safe == 1), slot);
    // Each source must hold the card it names, and that card must cost 10.
    if (box.cardId != id || PriceOf(world, id) != 10) Refuse("只能用素材卡交换。");
    if (std::find(slots.begin(), slots.end(), &box) != slots.end()) Refuse("交换的卡片信息错误。");
    slots.push_back(&box);
  }
  if (slots.empty()) Refuse("没有用来交换的卡片。");
  // Every source slot becomes the wanted card, so giving three basics yields three copies.
  for (BoxSlot* slot : slots) *slot = BoxSlot{dest};
  return Answer(world).Text();
}

// Only price-10 cards of the named theme are sold; the money is taken only after a free changebox
// slot has been found.
std::string Buy(World& world, Account& a, const FormItems& form) {
  const Card* card = world.catalogue.FindCard(static_cast<int>(form.Number("card_id")));
  if (card == nullptr || card->price != 10 || card->themeId != form.Number("theme_id")) {
    Refuse("商店不出售这张卡片。");
  }
  if (a.money < card->price) Refuse("金币不足。");
  const int slot = FirstEmpty(a.changebox);
  if (slot < 0) Refuse("换卡箱已满。");
  a.money -= card->price;
  a.changebox[static_cast<std::size_t>(slot)] = BoxSlot{card->id};
  Answer answer(world);
  answer.Root().append_attribute("money") = a.money;
  return answer.Text();
}

std::string Sell(World& world, Account& a, const FormItems& form) {
  CheckUin(a, form);
  // Only the changebox, type 0, can be sold from.
  if (form.Number("type") != 0) Refuse("只能出售换卡箱中的卡片。");
  BoxSlot& slot = SlotAt(a.changebox, form.Number("slot_no"));
  // The slot must hold exactly the cardid the form names.
  if (slot.cardId <= 0 || slot.cardId != form.Number("cardid")) Refuse("卡位中没有这张卡片。");
  a.money += PriceOf(world, slot.cardId);
  slot = BoxSlot{};
  Answer answer(world);
  answer.Root().append_attribute("money") = a.money;
  return answer.Text();
}

// One draw per Beijing day, comparing the day of the last draw with today's; a draw pays 100 plus
// 10 per level, so 150 at level 5.
std::string MoneyDraw(const World& world, Account& a, std::int64_t now) {
  if (BeijingDay(a.lastgetmoneyti) == BeijingDay(now))
    Refuse("今天已经领过奖励了，明天再来吧。", -32001);
  const int plus = 100 + 10 * a.Level();
  a.money += plus;
  a.lastgetmoneyti = now;
  Answer answer(world);
  answer.Root().append_attribute("money") = a.money;
  answer.Root().append_attribute("money_plus") = plus;
  return answer.Text();
}

// Red-VIP accounts only, once per Beijing day, with lastVipGift 0 meaning never taken; it adds 200
// money and one chance, capped so that 16 chances stay 16.
std::string VipGift(const World& world, Account& a, const FormItems& form, std::int64_t now) {
  CheckUin(a, form);
  if (!a.redvip) Refuse("只有红钻用户才能领取每日礼包。");
  if (a.lastVipGift > 0 && BeijingDay(a.lastVipGift) == BeijingDay(now))
    Refuse("今天已经领过红钻礼包了。");
  a.lastVipGift = now;
  a.money += 200;
  a.chances = std::min(kMaxChances, a.chances + 1);
  return Answer(world).Text();
}

// Fills the empty changebox slot named by iSlotNo with a basic card and uses one chance.
std::string RandomCard(World& world, Account& a, const FormItems& form, std::int64_t now) {
  BoxSlot& slot = SlotAt(a.changebox, form.Number("iSlotNo"));
  if (slot.cardId > 0) Refuse("这个卡位已经有卡片了。");
  if (a.chances <= 0) Refuse("没有随机取卡的机会了。");
  // One look at the themes first: a catalogue of 100 000 cards in thousands of themes is read in
  // moments, not in a search of the themes per card.
  std::unordered_map<int, int> themeTypes;
  for (const Theme& theme : world.catalogue.themes) themeTypes.emplace(theme.id, theme.type);
  std::vector<const Card*> basics;
  for (const Card& card : world.catalogue.cards) {
    const auto theme = themeTypes.find(card.themeId);
    if (card.price == 10 && theme != themeTypes.end() && theme->second != 5) {
      basics.push_back(&card);
    }
  }
  if (basics.empty()) Refuse("暂时没有可以领取的卡片。");
  // The pick hashes qq and now and mixes in the world seed, so one account at one moment gets the
  // same card in one build; std::hash values may differ between standard libraries.
  const std::uint64_t pick =
      std::hash<std::string>{}(a.qq + ":" + std::to_string(now)) ^ world.seed;
  slot = BoxSlot{basics[pick % basics.size()]->id};
  --a.chances;
  a.lastrandti = now;
  Answer answer(world);
  answer.Root().append_attribute("lastrandti") = static_cast<long long>(now);
  pugi::xml_node card = answer.AnyNameChild(answer.Root(), "card");
  card.append_attribute("slot") = static_cast<int>(form.Number("iSlotNo"));
  card.append_attribute("id") = slot.cardId;
  return answer.Text();
}

// The gift must be paired with the theme and must exist in the gift list, so the pair that names
// gift 99 is refused.
std::string SubmitSet(World& world, Account& a, const FormItems& form) {
  const int themeId = static_cast<int>(form.Number("theme"));
  const Theme* theme = world.catalogue.FindTheme(themeId);
  if (theme == nullptr || theme->type == 5) Refuse("卡片组不存在。");
  const int giftId = static_cast<int>(form.Number("giftid"));
  const auto& pairs = world.catalogue.themeGifts;
  const bool paired = std::any_of(pairs.begin(), pairs.end(), [&](const ThemeGift& p) {
    return p.themeId == themeId && p.giftId == giftId;
  });
  const auto& gifts = world.catalogue.gifts;
  const bool known =
      std::any_of(gifts.begin(), gifts.end(), [&](const Gift& g) { return g.id == giftId; });
  if (!paired || !known) Refuse("请选择这套卡片的礼物。");

  // Each card of the theme takes the first slot that holds it and is not taken yet, searching the
  // changebox before the storebox.
  std::vector<BoxSlot*> taken;
  for (const Card* card : world.catalogue.ThemeCards(themeId)) {
    BoxSlot* found = nullptr;
    for (auto* box : {&a.changebox, &a.storebox}) {
      for (BoxSlot& slot : *box) {
        if (slot.cardId == card->id &&
            std::find(taken.begin(), taken.end(), &slot) == taken.end()) {
          found = &slot;
          break;
        }
      }
      if (found) break;
    }
    if (found == nullptr) Refuse("卡片组还没有集齐。");
    taken.push_back(found);
  }
  // The slots are cleared only after the whole set has been found.
  for (BoxSlot* slot : taken) *slot = BoxSlot{};
  // Rewards are all cards of type-5 themes, picked by theme id modulo their count: with three
  // rewards, theme 13 gets the second, since 13 % 3 is 1.
  std::vector<const Card*> rewards;
  for (const Card& card : world.catalogue.cards) {
    const Theme* t = world.catalogue.FindTheme(card.themeId);
    if (t && t->type == 5) rewards.push_back(&card);
  }
  Answer answer(world);
  int sendcard = 0;
  if (!rewards.empty()) {
    sendcard = rewards[static_cast<std::size_t>(themeId) % rewards.size()]->id;
    // The reward goes to a box the way a stove's card does; the answer gives only sendcard, not
    // its slot.
    PlaceCard(a, sendcard);
  }
  a.money += 1000;
  a.exp += 500;
  answer.Root().append_attribute("sendcard") = sendcard;
  return answer.Text();
}

// type 1 moves from the storebox to the changebox and type 0 the other way; src and desc name the
// slots.
std::string StorageMove(const World& world, Account& a, const FormItems& form) {
  CheckUin(a, form);
  const std::int64_t type = form.Number("type");
  if (type != 0 && type != 1) Refuse("移动方式错误。");
  BoxSlot& from = SlotAt(Box(a, type == 1), form.Number("src"));
  BoxSlot& to = SlotAt(Box(a, type != 1), form.Number("desc"));
  if (from.cardId <= 0) Refuse("卡位中没有卡片。");
  if (to.cardId > 0) Refuse("目标卡位已经有卡片了。");
  to = from;
  // The moved card keeps its other fields, but st is reset to 0.
  to.st = 0;
  from = BoxSlot{};
  return Answer(world).Text();
}

}  // namespace

// Replaces the code 0 that Answer put first with the refusal's code; message is escaped through
// EntityText.
std::string RefusalXml(const World& world, int code, std::string_view message) {
  Answer answer(world);
  answer.Root().attribute("code") = code;
  answer.Root().append_attribute("message") = EntityText(message).c_str();
  // A money draw's refusal is read as the root's second attribute.
  answer.Xml().Pin(answer.Root(), "message");
  return answer.Text();
}

// A market refusal is plain JSON, without the market_data assignment.
std::string MarketRefusal(int code, std::string_view message) {
  return nlohmann::json{{"code", code}, {"message", EntityText(message)}}.dump();
}

// Draws kOffersPerWindow offers from the price-10 cards of themes that are not type 5; the state
// starts from seed and window, so one window of one world gives the same offers each time, and a
// card may be offered twice.
std::vector<Offer> MarketOffers(const World& world, std::int64_t window) {
  // One look at the themes first: a catalogue of 100 000 cards in thousands of themes is read in
  // moments, not in a search of the themes per card.
  std::unordered_map<int, int> themeTypes;
  for (const Theme& theme : world.catalogue.themes) themeTypes.emplace(theme.id, theme.type);
  std::vector<const Card*> basics;
  for (const Card& card : world.catalogue.cards) {
    const auto theme = themeTypes.find(card.themeId);
    if (card.price == 10 && theme != themeTypes.end() && theme->second != 5) {
      basics.push_back(&card);
    }
  }
  std::vector<Offer> offers;
  if (basics.empty()) return offers;
  std::uint64_t state = world.seed * 1000003ULL + static_cast<std::uint64_t>(window);
  for (int i = 0; i < kOffersPerWindow; ++i) {
    // A linear congruential step; the state's upper bits, shifted down by 33, choose the card.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const Card* card = basics[(state >> 33) % basics.size()];
    offers.push_back({card->id, card->themeId});
  }
  return offers;
}

// An unknown script gives nullopt before the world is touched. A known one runs its handler, and a
// Refusal becomes a refusal answer, JSON for the market read and XML for the rest; other
// exceptions pass through.
std::optional<std::string> RunGameScript(World& world, Account& a, std::string_view script,
                                         const FormItems& form, std::int64_t now) {
  using Handler = std::function<std::string()>;
  // The table is built on each call; the handlers capture world, a, form and now by reference and
  // run only through it->second.
  const std::map<std::string_view, Handler> scripts = {
      {"card_user_mainpage", [&] { return MainPage(world, a, form, now); }},
      {"card_user_list", [&] { return FriendList(world, a); }},
      {"card_stove_refine", [&] { return Refine(world, a, form, now); }},
      {"card_stove_refinedcard_get", [&] { return TakeDown(world, a, form, now); }},
      {"card_stove_steal", [&] { return Steal(world, a, form, now); }},
      {"card_stove_stealcard_get", [&] { return CollectStolen(world, a, form, now); }},
      {"card_stove_pin", [&] { return Pin(world, a, form, now); }},
      {"card_market_npc_exchange_read", [&] { return MarketRead(world, now); }},
      {"card_market_npc_exchange", [&] { return Exchange(world, a, form, now); }},
      {"card_market_npc_buy", [&] { return Buy(world, a, form); }},
      {"card_market_npc_sell", [&] { return Sell(world, a, form); }},
      {"card_user_money_draw", [&] { return MoneyDraw(world, a, now); }},
      {"card_user_vip_dailygift", [&] { return VipGift(world, a, form, now); }},
      {"card_user_random_get", [&] { return RandomCard(world, a, form, now); }},
      {"card_collection_add", [&] { return SubmitSet(world, a, form); }},
      {"card_user_storage_exchange", [&] { return StorageMove(world, a, form); }},
  };
  const auto it = scripts.find(script);
  if (it == scripts.end()) return std::nullopt;
  // Advance runs before the handler, so even a refused request has advanced the account to now.
  world.Advance(a, now);
  try {
    return it->second();
  } catch (const Refusal& refusal) {
    return script == "card_market_npc_exchange_read"
               ? MarketRefusal(refusal.code, refusal.message)
               : RefusalXml(world, refusal.code, refusal.message);
  }
}

}  // namespace sim
