#pragma once

#include <memory>

#include "core/data/GameTables.h"

namespace vandri::test {

// What the card strategy dialog lists: four themes (one of type 5, one of type 3, one without
// gifts) and their gifts. Theme 11 offers gifts 202 and 203, theme 15 gift 201.
inline std::shared_ptr<CatalogueTables> SettingsCatalogue() {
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
  return catalogue;
}

}  // namespace vandri::test
