/*
 * Owns one model per card-page list and feeds each of them every engine snapshot. The constructor,
 * and every ListsBuilt signal of the page, run AttachLists, which puts each model on a list the
 * page has made. Show hands each model its table, after first giving the box, stove and market
 * models their catalogue, and sets the two progress bars, the player labels and the stove's props.
 * Clear resets every model and then shows an empty snapshot, so no row, bar or label of the old
 * engine stays.
 */
#include "app/views/GameViews.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTableView>
#include <type_traits>

#include "app/main/CardPage.h"
#include "app/main/PlayerLabels.h"
#include "app/main/StoveGroup.h"
#include "app/views/CardColumns.h"
#include "app/widgets/CardTableView.h"
#include "core/data/CardViews.h"
#include "core/engine/EngineSnapshot.h"
#include "core/engine/ProgressLists.h"

namespace vandri::app {
GameViews::GameViews(const CardPage& page, CommandPoster post, const Clock* clock, QObject* parent)
    : QObject(parent),
      page_(page),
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
  AttachLists();
  connect(&page, &CardPage::ListsBuilt, this, &GameViews::AttachLists);
}

void GameViews::AttachLists() {
  const CardLists& lists = page_.Lists();
  const struct {
    QTableView* view;
    QAbstractItemModel* model;
    const std::vector<CardColumn>& columns;
    bool wholeNames;  // the name column takes the width the others leave
  } shown[] = {
      {lists.changebox, &changebox_, changebox_.Columns(), true},
      {lists.storebox, &storebox_, storebox_.Columns(), true},
      {lists.stovebox, &stovebox_, stovebox_.Columns(), true},
      {lists.ShopCard1, &ShopCard1_, ShopCard1_.Columns(), true},
      {lists.ShopCard2, &ShopCard2_, ShopCard2_.Columns(), true},
      {lists.Card_1, &Card_1_, Card_1_.Columns(), true},
      {lists.Card_2, &Card_2_, Card_2_.Columns(), true},
      {lists.card, &card_, card_.Columns(), false},
      {lists.theme, &theme_, theme_.Columns(), false},
      {lists.Comb, &Comb_, Comb_.Columns(), false},
      {lists.props, &props_, props_.Columns(), false},
      {lists.User, &User_, User_.Columns(), false},
      {lists.gift, &gift_, gift_.Columns(), false},
      {lists.theme_gift, &theme_gift_, theme_gift_.Columns(), false},
  };
  for (const auto& [view, model, columns, wholeNames] : shown) {
    // A list the page has not made yet is skipped. One already showing its model is not set again,
    // so a repeated ListsBuilt leaves that view as it is.
    if (view == nullptr || view->model() == model) continue;
    ShowCardModel(view, model, columns);
    // Column 1 is the card-name column in each of these lists.
    if (wholeNames) ShowWholeNames(view, 1);
  }
  // Bars made after the last snapshot get the counts kept from it in held1_ and held2_.
  ShowHeld(lists.Progress_1, held1_);
  ShowHeld(lists.Progress_2, held2_);
}

void GameViews::Show(const EngineSnapshot& s) {
  const std::int32_t t0 = s.firstTheme;
  const std::int32_t t1 = s.secondTheme;
  // Catalogues go before tables, so the rows of a changed table take their names from this
  // snapshot's catalogue when they are redrawn.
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
  held1_ = s.Card_1;
  held2_ = s.Card_2;
  ShowHeld(page_.Lists().Progress_1, held1_);
  ShowHeld(page_.Lists().Progress_2, held2_);
  User_.Show(s.User, t0, t1);
  ShowCatalogue(s);
  page_.Player().Show(s.player);
  page_.Stove().ShowProps(s.UserProps, PlayerStampText(s.player.propsexpire));
}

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
  // With the models already emptied, the empty snapshot changes no table, but it drops the kept
  // progress lists and resets the bars, the player labels and the stove's props.
  Show(EngineSnapshot{});
}

// Every snapshot of one read shares the catalogue; each of its tables is shown through a pointer
// that keeps that catalogue alive.
void GameViews::ShowCatalogue(const EngineSnapshot& s) {
  const auto part = [&](const auto& table) {
    using Table = std::remove_cvref_t<decltype(table)>;
    // This uses shared_ptr's aliasing constructor: the pointer shares ownership of the whole
    // catalogue but points at one of its tables, so that table stays alive for as long as a model
    // shows it.
    return std::shared_ptr<const Table>(s.catalogue, &table);
  };
  // With no catalogue, as in an empty snapshot, the catalogue lists keep what they showed before.
  if (!s.catalogue) return;
  const CatalogueTables& c = *s.catalogue;
  // The themes are passed as 0 because these models are not coloured, so theme values do not
  // affect them.
  card_.Show(part(c.card), 0, 0);
  theme_.Show(part(c.theme), 0, 0);
  Comb_.Show(part(c.Comb), 0, 0);
  props_.Show(part(c.props), 0, 0);
  gift_.Show(part(c.gift), 0, 0);
  theme_gift_.Show(part(c.theme_gift), 0, 0);
}

void GameViews::ShowHeld(QProgressBar* bar, const EngineSnapshot::Shared<TCardProgress>& list) {
  if (bar == nullptr) return;  // its page not made yet
  const SetHeld set = list ? CountHeld(*list) : SetHeld{};
  // Unchanged counts leave the bar untouched. Example: 5 of 12 needed cards held gives a range of
  // 0 to 12 and a value of 5; a list that needs none disables the bar.
  if (bar->maximum() == set.needed && bar->value() == set.held) return;
  bar->setRange(0, set.needed);
  bar->setValue(set.held);
  bar->setEnabled(set.needed > 0);
}

}  // namespace vandri::app
