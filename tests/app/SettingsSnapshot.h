#pragma once

#include <memory>

#include "core/engine/EngineSnapshot.h"

namespace vandri::app::test {

// What the card strategy dialog lists, as an engine would publish it: four themes (one of type
// 5, one of type 3, one without gifts), their gifts and two friends.
inline std::shared_ptr<const EngineSnapshot> SettingsSnapshot(bool redVip) {
  auto catalogue = std::make_shared<CatalogueTables>();
  catalogue->theme.Add(TThemeInfo{11, "星座", 3, 0, true, 0});
  catalogue->theme.Add(TThemeInfo{16, "内部", 1, 0, true, 5});
  catalogue->theme.Add(TThemeInfo{15, "生肖", 2, 0, true, 3});
  catalogue->theme.Add(TThemeInfo{12, "花语", 4, 0, true, 1});
  catalogue->gift.Add(TGiftInfo{201, "生肖娃娃", 5});
  catalogue->gift.Add(TGiftInfo{202, "星座礼包", 0});
  catalogue->gift.Add(TGiftInfo{203, "星座挂饰", 2});
  catalogue->theme_gift.Add(TThemeGift{"11", "202"});
  catalogue->theme_gift.Add(TThemeGift{"11", "203"});
  catalogue->theme_gift.Add(TThemeGift{"15", "201"});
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
