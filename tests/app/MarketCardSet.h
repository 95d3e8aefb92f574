#pragma once

#include <filesystem>
#include <string>

#include "core/settings/SettingsFiles.h"
#include "sim/SimServer.h"

namespace vandri::app::test {

// Saves `qq`'s card settings with a first set it holds nothing of, so that "开始" plays at once
// and the market offers that set's cards.
inline void SaveMarketCardSet(sim::SimServer& server, const std::filesystem::path& dataFolder,
                              const std::string& qq) {
  const int theme = server.WithWorld([&qq](sim::World& w) {
    const int held = w.catalogue.FindCard(w.FindAccount(qq)->changebox[0].cardId)->themeId;
    for (const sim::Theme& t : w.catalogue.themes) {
      if (t.type == 0 && t.id != held) return t.id;
    }
    return 0;
  });
  TCardSet sets;
  sets.firstTheme = theme;
  sets.readMarket = true;
  SettingsFiles(dataFolder).SaveCardSet(qq, sets);
  SettingsFiles(dataFolder).SaveCardNum(qq, TCardNum{});
}

}  // namespace vandri::app::test
