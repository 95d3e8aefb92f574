#include "core/engine/Reporter.h"

#include "core/data/CardViews.h"
#include "core/session/Charset.h"
#include "core/session/Clock.h"
#include "core/settings/SettingsStore.h"

namespace vandri {
namespace {

constexpr std::size_t kTrayTitleChars = 63;
constexpr std::size_t kTrayMessageChars = 255;

}  // namespace

Reporter::Reporter(EngineHost& host, Clock& clock, SettingsStore& settings,
                   const GameTables& tables, const EngineValues& values)
    : host_(host), clock_(clock), settings_(settings), tables_(tables), values_(values) {}

void Reporter::Log(const std::string& text) {
  host_.AddLog(log_.Append(clock_.BeijingNow(), text));
}

void Reporter::Status(const std::string& text) {
  host_.ShowStatus(text);
}

void Reporter::TrayTip(const std::string& text) {
  host_.ShowTrayTip(CutToCharacters(kTrayTitle, kTrayTitleChars),
                    CutToCharacters(text, kTrayMessageChars));
}

void Reporter::PlaySound(const std::string& path) {
  host_.PlaySound(path);
}

void Reporter::Publish() {
  host_.PublishSnapshot(snapshots_.Build(tables_, values_, settings_.CardSet()));
}

std::string Reporter::CardName(std::int32_t cardId) const {
  return vandri::CardName(cardId, tables_);
}

}  // namespace vandri
