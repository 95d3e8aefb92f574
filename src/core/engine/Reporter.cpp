/*
 * Passes the engine's output to its host: log lines, stamped in Beijing time and kept in a LogRing
 * before the host sees them; events tagged with the account; status text; trimmed tray balloons;
 * sounds; and snapshots built from the tables, values and current card set.
 */
#include "core/engine/Reporter.h"

#include "core/data/CardViews.h"
#include "core/session/Charset.h"
#include "core/session/Clock.h"
#include "core/session/DeveloperTrace.h"
#include "core/session/TextUtil.h"
#include "core/settings/SettingsStore.h"

namespace vandri {
namespace {

constexpr std::size_t kTrayTitleChars = 63;
constexpr std::size_t kTrayMessageChars = 255;

}  // namespace

Reporter::Reporter(EngineHost& host, Clock& clock, SettingsStore& settings,
                   const GameTables& tables, const EngineValues& values, std::string account)
    : host_(host),
      clock_(clock),
      settings_(settings),
      tables_(tables),
      values_(values),
      account_(std::move(account)) {}

LogEntry Reporter::Log(const std::string& text) {
  // The ring assigns the id, so the host and later LogAfter calls see the same entry.
  LogEntry entry = log_.Append(clock_.BeijingNow(), text);
  host_.AddLog(entry);
  return entry;
}

void Reporter::Log(const std::string& text, EventPayload what, After after) {
  const LogEntry entry = Log(text);
  Event(std::move(what), &entry, after);
}

void Reporter::Event(EventPayload what, const LogEntry* line, After after) {
  // Beside a line, the event takes the line's moment, so that the two never disagree.
  host_.PublishEvent(EngineEvent{account_, line != nullptr ? line->time : clock_.BeijingNow(),
                                 line != nullptr ? line->id : 0, after.money, after.mana,
                                 std::move(what)});
}

void Reporter::Status(const std::string& text) {
  host_.ShowStatus(text);
}

void Reporter::Failure(const std::string& line, const std::exception& cause) {
  Log(line);
  DeveloperTrace("[" + account_ + "] " + line + " " + cause.what());
}

void Reporter::TrayTip(const std::string& text) {
  host_.ShowTrayTip(CutToCharacters(kTrayTitle, kTrayTitleChars),
                    CutToCharacters(text, kTrayMessageChars));
}

void Reporter::PlaySound(const std::string& path) {
  host_.PlaySound(path);
}

void Reporter::Publish() {
  // Each snapshot takes the card set as the settings hold it at that moment.
  host_.PublishSnapshot(snapshots_.Build(tables_, values_, settings_.CardSet()));
}

Reporter::After MoneyAfter(const PlayerValues& player) {
  // Mana stays empty; only money is parsed from the player's values.
  return {ParseWholeNumber<std::int64_t>(player.UserMoney), std::nullopt};
}

std::string Reporter::CardName(std::int32_t cardId) const {
  return vandri::CardName(cardId, tables_);
}

std::string Reporter::CardMark(std::int32_t cardId) const {
  return vandri::CardMark(cardId, tables_);
}

}  // namespace vandri
