#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/session/HostAddresses.h"

// What the program knows of the game that no answer tells it: where its files and scripts live
// and the fixed numbers its rules are written in. Everything that needs one of them reads it
// here, so that a change on the game's side is one edit.
namespace vandri::game {

// Paths, after the host that serves each.
inline constexpr std::string_view kCardCataloguePath = "/card/mk/card_info.xml";  // catalogue host
inline constexpr std::string_view kPropsPath = "/card/mk/props.xml";              // catalogue host
inline constexpr std::string_view kGiftsPath = "/card/gift.xml";  // maker's API host
inline constexpr std::string_view kScriptFolder = "/cgi-bin/";    // game host
// The pages a browser would have come from: the game's Referer of each kind of request.
inline constexpr std::string_view kGameMoviePath = "/card/swf/loading_v3_20110117.swf";
inline constexpr std::string_view kFarmMoviePath = "/happyfarm/module/Main2_v_6.swf";
inline constexpr std::string_view kVerifyPagePath = "/card/verify_v3.html";

inline std::string CardCatalogueUrl(const HostAddresses& hosts) {
  return hosts.staticCatalogueHost + std::string(kCardCataloguePath);
}
inline std::string PropsUrl(const HostAddresses& hosts) {
  return hosts.staticCatalogueHost + std::string(kPropsPath);
}
inline std::string GiftsUrl(const HostAddresses& hosts) {
  return hosts.makerApiHost + std::string(kGiftsPath);
}
inline std::string ScriptUrl(const HostAddresses& hosts, std::string_view script) {
  return hosts.gameCgiHost + std::string(kScriptFolder) + std::string(script);
}

// A theme of this type is no set a player collects: no list offers it.
inline constexpr std::uint8_t kUncollectableThemeType = 5;

// Card prices by rank: a basic card, which the shop sells and the market takes, and the top
// rank, which the program makes on a friend's stove.
inline constexpr std::int32_t kBasicCardPrice = 10;
inline constexpr std::int32_t kTopRankPrice = 40;

// Stove positions after the player's own stoves (0 up to the last one the main page names).
inline constexpr std::int32_t kGuestStoveSlot = 5;    // a friend's card refining on ours
inline constexpr std::int32_t kFriendStoveSlot = 6;   // the first friend's stove we use
inline constexpr std::int32_t kSecondFriendSlot = 7;  // the second one
inline constexpr std::int32_t kStovePositions = 8;

// The hours in which an empty friend's stove holds off the sale that makes room: the card can go
// to that stove instead.
inline constexpr int kFriendStovesFromHour = 8;
inline constexpr int kFriendStovesUntilHour = 22;
}  // namespace vandri::game
