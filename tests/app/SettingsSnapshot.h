#pragma once

#include <memory>

#include "core/engine/EngineSnapshot.h"
#include "support/SettingsCatalogue.h"

namespace vandri::app::test {

// What the card strategy dialog lists, as an engine would publish it: the themes and gifts of
// SettingsCatalogue and two friends.
inline std::shared_ptr<const EngineSnapshot> SettingsSnapshot(bool redVip) {
  auto catalogue = vandri::test::SettingsCatalogue();
  auto friends = std::make_shared<Table<TFriend>>();
  friends->Append(TFriend{"20001", "小明"});
  friends->Append(TFriend{"20002", "阿花"});
  auto snapshot = std::make_shared<EngineSnapshot>();
  snapshot->catalogue = catalogue;
  snapshot->catalogueGeneration = 1;
  snapshot->User = friends;
  snapshot->player.UserRedVip = redVip ? 1 : 0;
  return snapshot;
}

}  // namespace vandri::app::test
