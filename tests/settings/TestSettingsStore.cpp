#include <gtest/gtest.h>

#include "core/settings/SettingsStore.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

TEST(SettingsStore, SubscribersHearOfEveryLoadAndSaveUntilTheyLeave) {
  TempFolder folder;
  SettingsStore store(SettingsFiles(folder.path()), "10001");
  std::vector<int> heard;
  const int first = store.Subscribe([&] { heard.push_back(1); });
  store.Subscribe([&] { heard.push_back(2); });
  store.Load();
  TCardSet sets = store.CardSet();
  sets.firstTheme = 11;
  store.SaveCardSet(sets);
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2}));
  // A listener sees the new record, and may read the store from inside the call.
  store.Unsubscribe(first);
  int seenTheme = 0;
  store.Subscribe([&] { seenTheme = store.CardSet().secondTheme; });
  sets.secondTheme = 12;
  store.SaveCardSet(sets);
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2, 2}));
  EXPECT_EQ(seenTheme, 12);
  store.SaveCardNum(store.CardNum());
  store.SaveConfig(store.Config());
  EXPECT_EQ(heard.size(), 7u);
}

}  // namespace
}  // namespace vandri
