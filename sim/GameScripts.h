#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "SimText.h"
#include "SimWorld.h"

namespace sim {

// Runs the game CGI script `script` ("card_user_mainpage", ...) for `account` with the request's
// form items (the query for the one GET script) and answers its body: XML in the game's
// envelope, or the market's JSON text. Nothing when there is no such script.
std::optional<std::string> RunGameScript(World& world, Account& account, std::string_view script,
                                         const FormItems& form, std::int64_t now);

// The envelope of a refusal in the world's shape: root `code` and the message written in
// entities.
std::string RefusalXml(const World& world, int code, std::string_view message);

// The market's JSON text for a refusal (the market answers JSON, never XML).
std::string MarketRefusal(int code, std::string_view message);

// The market offers of the five-minute window that holds `now`: card ids with their themes.
struct Offer {
  int id = 0;
  int tid = 0;
};
std::vector<Offer> MarketOffers(const World& world, std::int64_t window);
inline constexpr std::int64_t kMarketWindow = 300;

}  // namespace sim
