#pragma once

#include <QObject>

#include "app/views/BoxModel.h"
#include "app/views/StoveModel.h"
#include "core/data/Table.h"
#include "core/engine/EngineSnapshot.h"

class QProgressBar;

namespace vandri::app {
class CardPage;
}

namespace vandri {
class Clock;
}

namespace vandri::app {

// The card page's lists and player labels over the engine's snapshots, on the GUI thread. Each
// snapshot redraws only the tables whose generation moved since the one before. The models hold
// what the snapshots bring whether their lists are made yet or not; a list made later shows its
// model at once.
class GameViews : public QObject {
  Q_OBJECT
 public:
  GameViews(const CardPage& page, CommandPoster post, const Clock* clock,
            QObject* parent = nullptr);

  void Show(const EngineSnapshot& snapshot);
  // The engine was replaced: the old one's rows and values go.
  void Clear();

  BoxModel& changebox() { return changebox_; }
  BoxModel& storebox() { return storebox_; }
  StoveModel& stovebox() { return stovebox_; }
  MarketModel& ShopCard1() { return ShopCard1_; }
  MarketModel& ShopCard2() { return ShopCard2_; }
  CardTableModel<TCardProgress>& Card_1() { return Card_1_; }
  CardTableModel<TCardProgress>& Card_2() { return Card_2_; }
  CatalogueModel<TCardInfo>& card() { return card_; }
  CatalogueModel<TPropInfo>& props() { return props_; }
  CardTableModel<TFriend>& User() { return User_; }

 private:
  // Every list the page has made shows its model, and the progress bars what is held.
  void AttachLists();
  void ShowCatalogue(const EngineSnapshot& snapshot);
  void ShowHeld(QProgressBar* bar, const EngineSnapshot::Shared<TCardProgress>& list);

  const CardPage& page_;
  BoxModel changebox_;
  BoxModel storebox_;
  StoveModel stovebox_;
  MarketModel ShopCard1_;
  MarketModel ShopCard2_;
  CardTableModel<TCardProgress> Card_1_;  // the progress lists are not coloured
  CardTableModel<TCardProgress> Card_2_;
  CatalogueModel<TCardInfo> card_;
  CatalogueModel<TThemeInfo> theme_;
  CatalogueModel<TCombInfo> Comb_;
  CatalogueModel<TPropInfo> props_;
  CardTableModel<TFriend> User_;
  CatalogueModel<TGiftInfo> gift_;
  CatalogueModel<TThemeGift> theme_gift_;
  // The progress lists last shown, for bars made after them.
  EngineSnapshot::Shared<TCardProgress> held1_;
  EngineSnapshot::Shared<TCardProgress> held2_;
};

}  // namespace vandri::app
