/*
 * Connects the table views and labels of a CardPages to the engine's data. The constructor creates
 * one model per table view, parents it to this object and attaches it with ShowCardModel; Show
 * then pushes each EngineSnapshot into those models, the player labels, the progress bars and the
 * props combo. The label, bar and combo updates compare against what is already shown first, so a
 * repeated snapshot changes none of those widgets. Clear empties every model and then shows a
 * default snapshot.
 */
#include "app/GameViews.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <type_traits>

#include "app/CardButtons.h"
#include "app/CardColumns.h"
#include "app/CardTableView.h"
#include "core/engine/EngineSnapshot.h"
#include "core/engine/ProgressLists.h"

namespace vandri::app {
// Every model takes this object as parent, so the models live as long as GameViews does.
GameViews::GameViews(const CardPages& pages, CommandPoster post, const Clock* clock,
                     QObject* parent)
    : QObject(parent),
      pages_(pages),
      changebox_(0, "换卡箱", post, this),
      storebox_(1, "保险箱", post, this),
      stovebox_(clock, this),
      ShopCard1_(MarketColumns(), true, this),
      ShopCard2_(MarketColumns(), true, this),
      Card_1_(ProgressColumns(), false, this),
      Card_2_(ProgressColumns(), false, this),
      card_({{"编号", 40}}, false, this),
      theme_({{"编号", 40}}, false, this),
      Comb_({{"主卡", 40}}, false, this),
      props_({{"编号", 40}, {"名称", 100}, {"价格", 60}, {"经验", 40}}, false, this),
      User_({{"QQ", 100}, {"用户昵称", 100}}, false, this),
      gift_({{"礼物", 50}}, false, this),
      theme_gift_({{"风格", 50}, {"礼物", 50}}, false, this) {
  ShowCardModel(pages.changebox, &changebox_, changebox_.Columns());
  ShowCardModel(pages.storebox, &storebox_, storebox_.Columns());
  ShowCardModel(pages.stovebox, &stovebox_, stovebox_.Columns());
  ShowCardModel(pages.ShopCard1, &ShopCard1_, ShopCard1_.Columns());
  ShowCardModel(pages.ShopCard2, &ShopCard2_, ShopCard2_.Columns());
  ShowCardModel(pages.Card_1, &Card_1_, Card_1_.Columns());
  ShowCardModel(pages.Card_2, &Card_2_, Card_2_.Columns());
  ShowCardModel(pages.card, &card_, card_.Columns());
  ShowCardModel(pages.theme, &theme_, theme_.Columns());
  ShowCardModel(pages.Comb, &Comb_, Comb_.Columns());
  ShowCardModel(pages.props, &props_, props_.Columns());
  ShowCardModel(pages.User, &User_, User_.Columns());
  ShowCardModel(pages.gift, &gift_, gift_.Columns());
  ShowCardModel(pages.theme_gift, &theme_gift_, theme_gift_.Columns());
  // The random-draw button starts disabled; only ShowChances enables it, when the count is
  // positive.
  pages.player.SpeedButton8->setEnabled(false);
}

// t0 and t1 are the snapshot's two theme ids, passed to every table; the box, stove and market
// models get the catalogue before their rows.
void GameViews::Show(const EngineSnapshot& s) {
  const std::int32_t t0 = s.card_theme_0;
  const std::int32_t t1 = s.card_theme_1;
  for (BoxModel* box : {&changebox_, &storebox_}) box->ShowCatalogue(s.catalogue);
  stovebox_.ShowCatalogue(s.catalogue);
  for (MarketModel* market : {&ShopCard1_, &ShopCard2_}) market->ShowCatalogue(s.catalogue);
  changebox_.Show(s.changebox, t0, t1);
  storebox_.Show(s.storebox, t0, t1);
  stovebox_.Show(s.stovebox, t0, t1);
  ShopCard1_.Show(s.ShopCard1, t0, t1);
  ShopCard2_.Show(s.ShopCard2, t0, t1);
  Card_1_.Show(s.Card_1, t0, t1);
  Card_2_.Show(s.Card_2, t0, t1);
  ShowHeld(pages_.Progress_1, s.Card_1);
  ShowHeld(pages_.Progress_2, s.Card_2);
  User_.Show(s.User, t0, t1);
  ShowCatalogue(s);
  ShowPlayer(pages_.player, s.player);
  // A missing chance count counts as 0, which disables the button.
  ShowChances(s.player.UserRandChance.value_or(0));
  const QString expire = QString::fromStdString(PlayerStampText(s.player.propsexpire));
  if (pages_.propsexpire->text() != expire) pages_.propsexpire->setText(expire);
  ShowProps(s.UserProps);
}

// The hidden catalogue tables are cleared here because Show only refills them when the snapshot
// carries a catalogue.
void GameViews::Clear() {
  for (BoxModel* box : {&changebox_, &storebox_}) box->Clear();
  stovebox_.Clear();
  ShopCard1_.Clear();
  ShopCard2_.Clear();
  Card_1_.Clear();
  Card_2_.Clear();
  card_.Clear();
  theme_.Clear();
  Comb_.Clear();
  props_.Clear();
  User_.Clear();
  gift_.Clear();
  theme_gift_.Clear();
  Show(EngineSnapshot{});
}

// Every snapshot of one read shares the catalogue; each of its tables is shown through a pointer
// that keeps that catalogue alive.
void GameViews::ShowCatalogue(const EngineSnapshot& s) {
  const auto part = [&](const auto& table) {
    using Table = std::remove_cvref_t<decltype(table)>;
    // The aliasing constructor shares ownership with `s.catalogue` while pointing at one member
    // table, so that table lives while a model still holds it.
    return std::shared_ptr<const Table>(s.catalogue, &table);
  };
  // With no catalogue the catalogue tables keep what they last showed.
  if (!s.catalogue) return;
  const CatalogueTables& c = *s.catalogue;
  card_.Show(part(c.card), 0, 0);
  theme_.Show(part(c.theme), 0, 0);
  Comb_.Show(part(c.Comb), 0, 0);
  props_.Show(part(c.props), 0, 0);
  gift_.Show(part(c.gift), 0, 0);
  theme_gift_.Show(part(c.theme_gift), 0, 0);
}

// The list is refilled only when its entries changed, and its selection set only when the
// engine's moved (the main page names the active prop after the props were read), so that a
// choice made in it survives the snapshots that leave both alone.
void GameViews::ShowProps(const DropDown& props) {
  QComboBox* list = pages_.UserProps;
  // Compared with the last copy shown, not with the combo's current entries.
  if (props.items != shownProps_.items || props.values != shownProps_.values) {
    list->clear();
    for (std::size_t i = 0; i < props.items.size(); ++i) {
      // An entry without a matching value gets empty item data.
      const QString value = i < props.values.size() ? QString::fromStdString(props.values[i]) : "";
      list->addItem(QString::fromStdString(props.items[i]), value);
    }
  } else if (props.selected == shownProps_.selected) {
    // Entries and selection unchanged: the user's current choice is left as it is.
    return;
  }
  shownProps_ = props;
  // An index past the end selects nothing; e.g. selected 5 with 3 entries gives -1.
  list->setCurrentIndex(props.selected < list->count() ? props.selected : -1);
}

void GameViews::ShowChances(int chances) {
  pages_.player.SpeedButton8->setEnabled(chances > 0);
}

void GameViews::ShowHeld(QProgressBar* bar, const EngineSnapshot::Shared<TCardProgress>& list) {
  const SetHeld set = list ? CountHeld(*list) : SetHeld{};
  // The enabled state needs no separate check: it depends only on `needed`, which equals the bar's
  // maximum here.
  if (bar->maximum() == set.needed && bar->value() == set.held) return;
  bar->setRange(0, set.needed);
  bar->setValue(set.held);
  // A list that needs nothing (needed 0, also when the list is absent) leaves the bar disabled.
  bar->setEnabled(set.needed > 0);
}

}  // namespace vandri::app
