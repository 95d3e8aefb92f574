#include <gtest/gtest.h>

#include "core/session/AtomicFile.h"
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

// The window's engine starts on a new account's record over a damaged file, and its next save
// keeps the damaged file beside the good one; a load that refuses leaves the records as they were.
TEST(SettingsStore, ADamagedFileLoadsAsNewOnlyWhenAskedAndItsSaveKeepsIt) {
  TempFolder folder;
  const SettingsFiles files(folder.path());
  TCardSet good = NewCardSet();
  good.firstTheme = 11;
  files.SaveCardSet("10001", good);
  SettingsStore store(files, "10001");
  store.Load();
  WriteFileAtomically(files.CardSetPath("10001"), "<CardSet><card_theme_0>12");
  EXPECT_THROW(store.Load(), DamagedSettingsFile);
  EXPECT_EQ(store.CardSet(), good);

  store.Load(SettingsStore::Damaged::kAsNew);
  EXPECT_EQ(store.CardSet(), NewCardSet());
  EXPECT_EQ(ReadWholeFile(files.CardSetPath("10001")), "<CardSet><card_theme_0>12");
  store.SaveCardSet(good);
  std::filesystem::path kept = files.CardSetPath("10001");
  kept += ".damaged";
  EXPECT_EQ(ReadWholeFile(kept), "<CardSet><card_theme_0>12");
  store.Load();
  EXPECT_EQ(store.CardSet(), good);
}

}  // namespace
}  // namespace vandri
