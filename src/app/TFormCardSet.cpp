/*
 * A settings dialog that edits a TCardSet. The constructor builds check boxes from the two Switch
 * tables and six choice boxes filled from the snapshot's catalogue and friend list, then presets
 * them from `record`. Changing a theme refills its gift list. On OK, Collect checks the four card
 * choices and builds a new record from a copy of `record_`, and ConfirmCollected with `confirm_`
 * decides whether the dialog is accepted. Check boxes are found again by object name, so the names
 * in the tables must be unique.
 */
#include "app/TFormCardSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/ChoiceBox.h"
#include "app/ProgramIcon.h"
#include "app/SettingsDialogFrame.h"
#include "core/data/SettingsChoices.h"
#include "core/session/Charset.h"

namespace vandri::app {
namespace {

// One table entry drives both creating a box (constructor) and reading it back (Collect) through
// the pointer-to-member.
struct Switch {
  const char* name;
  const char* text;
  bool TCardSet::*member;
};

// "操作设置", three rows left to right.
constexpr Switch kOperations[] = {
    {"CheckRead", "自动读取商店", &TCardSet::CheckRead},
    {"CheckChange", "自动换卡", &TCardSet::CheckChange},
    {"Check_user_get", "自动领卡", &TCardSet::Check_User_Get},
    {"Check_stove_refine", "自动炼卡", &TCardSet::Check_Stove_Refine},
    {"Check_card_get", "自动取卡", &TCardSet::Check_Card_Get},
    {"Check_stove_pin", "自动扣卡", &TCardSet::Check_Stove_pin},
    {"Check_card_colleaction_add", "自动提交卡片组", &TCardSet::Check_card_colleaction_add},
    {"check_user_money_draw", "自动领奖", &TCardSet::check_user_money_draw},
};
// "炼卡设置", down the left.
constexpr Switch kRefining[] = {
    {"CheckTwoCard", "双卡模式", &TCardSet::CheckTwoCard},
    {"CheckBuy", "自动买卡", &TCardSet::CheckBuy},
    {"CheckSale", "自动卖卡", &TCardSet::CheckSale},
    {"Check_stove_steal", "自动偷炉", &TCardSet::Check_Stove_Steal},
};

constexpr int kPictureSize = 72;

std::int32_t ChoiceId(const ChoiceBox& box) {
  // toInt yields 0 for text that is not a number; Collect rejects empty values before calling
  // this.
  return box.Value().toInt();  // the values are the catalogue's decimal ids
}

}  // namespace

TFormCardSet::TFormCardSet(QWidget* parent, const TCardSet& record,
                           std::shared_ptr<const EngineSnapshot> snapshot, bool redVip,
                           Confirm confirm)
    : QDialog(parent, SettingsDialogFlags(true)),
      record_(record),
      snapshot_(std::move(snapshot)),
      confirm_(std::move(confirm)),
      Card_theme_1_(new ChoiceBox("Card_theme_1")),
      Card_Gift_1_(new ChoiceBox("Card_Gift_1")),
      Card_theme_2_(new ChoiceBox("Card_theme_2")),
      Card_Gift_2_(new ChoiceBox("Card_Gift_2")),
      FriendList1_(new ChoiceBox("FriendList1")),
      FriendList2_(new ChoiceBox("FriendList2")) {
  SetUpSettingsDialog(*this, "TFormCardSet", "魔法卡片Vandri设置");

  auto* operations = new QGroupBox("操作设置");
  auto* operationGrid = new QGridLayout(operations);
  operationGrid->setVerticalSpacing(2);
  for (std::size_t i = 0; i < std::size(kOperations); ++i) {
    auto* box = new QCheckBox(kOperations[i].text);
    box->setObjectName(kOperations[i].name);
    box->setChecked(record.*kOperations[i].member);
    // Three per row: with eight entries, index 4 lands at row 1, column 1 and the last two fill
    // row 2.
    operationGrid->addWidget(box, static_cast<int>(i / 3), static_cast<int>(i % 3));
  }

  auto* refining = new QGroupBox("炼卡设置");
  auto* refiningGrid = new QGridLayout(refining);
  refiningGrid->setVerticalSpacing(2);
  // Sized from the table, so left[0] is the two-card box and left[3] the steal box only as long as
  // the table keeps that order.
  QCheckBox* left[std::size(kRefining)];
  for (std::size_t i = 0; i < std::size(kRefining); ++i) {
    left[i] = new QCheckBox(kRefining[i].text);
    left[i]->setObjectName(kRefining[i].name);
    left[i]->setChecked(record.*kRefining[i].member);
  }
  CheckTwoCard_ = left[0];
  refiningGrid->addWidget(left[0], 0, 0);
  refiningGrid->addWidget(left[1], 1, 0);
  refiningGrid->addWidget(left[2], 2, 0);
  // Row 3 is left empty; the steal box sits at row 5 under its label at row 4.
  refiningGrid->addWidget(new QLabel("偷炉好友"), 4, 0);
  refiningGrid->addWidget(left[3], 5, 0);
  ChoiceBox* middle[] = {Card_theme_1_, Card_Gift_1_, Card_theme_2_,
                         Card_Gift_2_,  FriendList1_, FriendList2_};
  for (int row = 0; row < 6; ++row) refiningGrid->addWidget(middle[row], row, 1);
  auto* picture = new QLabel;
  picture->setObjectName("CardSetPicture");
  picture->setPixmap(ProgramIcon().pixmap(kPictureSize, kPictureSize));
  picture->setAlignment(Qt::AlignCenter);
  // The picture spans all six rows of column 2, beside the six choice boxes.
  refiningGrid->addWidget(picture, 0, 2, 6, 1);
  refiningGrid->setColumnStretch(1, 1);

  const DialogButtons buttons = LayOutSettingsDialog(*this, {operations, refining}, "确定");
  ButtonOK_ = buttons.ok;
  ButtonCancel_ = buttons.cancel;

  // Without a snapshot or catalogue the theme lists stay empty.
  if (snapshot_ && snapshot_->catalogue) {
    const DropDown themes = ThemeChoices(*snapshot_->catalogue);
    Card_theme_1_->Fill(themes);
    Card_theme_2_->Fill(themes);
  }
  // Runs before the saved values are set, so the copy it makes when two-card mode is on is
  // overwritten by the second set from the record below.
  CheckTwoCardClick();
  Card_theme_1_->SetValue(QString::number(record.card_theme_0));
  // Each gift list is filled for its theme before the saved gift is chosen.
  RefillGifts(*Card_theme_1_, *Card_Gift_1_);
  Card_Gift_1_->SetValue(QString::number(record.card_gift_0));
  Card_theme_2_->SetValue(QString::number(record.card_theme_1));
  RefillGifts(*Card_theme_2_, *Card_Gift_2_);
  Card_Gift_2_->SetValue(QString::number(record.card_gift_1));

  // The second friend box is hidden without red VIP but is still filled and still read by Collect.
  FriendList2_->setVisible(redVip);
  if (snapshot_ && snapshot_->User) {
    const DropDown friends = FriendChoices(*snapshot_->User);
    FriendList1_->Fill(friends);
    FriendList2_->Fill(friends);
  }
  FriendList1_->SetValue(QString::fromStdString(record.Friend_0));
  FriendList2_->SetValue(QString::fromStdString(record.Friend_1));

  connect(CheckTwoCard_, &QCheckBox::clicked, this, &TFormCardSet::CheckTwoCardClick);
  for (ChoiceBox* theme : {Card_theme_1_, Card_theme_2_}) {
    // Both closing a theme list and leaving it refill that set's gift list.
    const auto refill = theme == Card_theme_1_ ? &TFormCardSet::Card_theme_1CloseUp
                                               : &TFormCardSet::Card_theme_2CloseUp;
    connect(theme, &ChoiceBox::ClosedUp, this, refill);
    connect(theme, &ChoiceBox::Left, this, refill);
  }
  connect(ButtonOK_, &QPushButton::clicked, this, &TFormCardSet::ButtonOKClick);
}

QCheckBox* TFormCardSet::Check(const char* name) const {
  return findChild<QCheckBox*>(name);
}

// Refills `gifts` for the theme chosen in `theme` (empty without a catalogue) and then selects the
// previous gift again.
void TFormCardSet::RefillGifts(const ChoiceBox& theme, ChoiceBox& gifts) {
  // A list refilled for the theme it already showed keeps its choice.
  const QString chosen = gifts.Value();
  if (snapshot_ && snapshot_->catalogue) {
    gifts.Fill(GiftChoices(*snapshot_->catalogue, theme.Value().toStdString()));
  } else {
    gifts.Fill(DropDown{});
  }
  gifts.SetValue(chosen);
}

void TFormCardSet::Card_theme_1CloseUp() {
  RefillGifts(*Card_theme_1_, *Card_Gift_1_);
}

void TFormCardSet::Card_theme_2CloseUp() {
  RefillGifts(*Card_theme_2_, *Card_Gift_2_);
}

// Copies the theme first and refills gifts for it, so the copied gift can then be selected.
void TFormCardSet::SecondSetFromFirst() {
  Card_theme_2_->SetValue(Card_theme_1_->Value());
  RefillGifts(*Card_theme_2_, *Card_Gift_2_);
  Card_Gift_2_->SetValue(Card_Gift_1_->Value());
}

void TFormCardSet::CheckTwoCardClick() {
  const bool two = CheckTwoCard_->isChecked();
  Card_theme_2_->setVisible(two);
  Card_Gift_2_->setVisible(two);
  // Turning the mode on starts the second set as a copy of the first.
  if (two) SecondSetFromFirst();
}

// Returns the message for the first empty choice, checked in the listed order; otherwise a copy of
// record_ with every field the dialog shows overwritten, the rest kept.
std::variant<TCardSet, QString> TFormCardSet::Collect() const {
  const struct {
    const ChoiceBox* box;
    const char* missing;
  } required[] = {
      {Card_theme_1_, "请选择第一套卡的风格。"},
      {Card_Gift_1_, "请选择第一套卡的礼物。"},
      {Card_theme_2_, "请选择第二套卡的风格。"},
      {Card_Gift_2_, "请选择第二套卡的礼物。"},
  };
  for (const auto& [box, missing] : required) {
    if (box->Value().isEmpty()) return QString(missing);
  }
  TCardSet record = record_;
  for (const Switch& s : kOperations) record.*s.member = Check(s.name)->isChecked();
  for (const Switch& s : kRefining) record.*s.member = Check(s.name)->isChecked();
  record.card_theme_0 = ChoiceId(*Card_theme_1_);
  record.card_gift_0 = ChoiceId(*Card_Gift_1_);
  record.card_theme_1 = ChoiceId(*Card_theme_2_);
  record.card_gift_1 = ChoiceId(*Card_Gift_2_);
  // Friend values are cut to kFriendFieldBytes by CutToCharacters.
  record.Friend_0 = CutToCharacters(FriendList1_->Value().toStdString(), kFriendFieldBytes);
  record.Friend_1 = CutToCharacters(FriendList2_->Value().toStdString(), kFriendFieldBytes);
  return record;
}

void TFormCardSet::ButtonOKClick() {
  // With two-card mode off, the second set is copied from the first before Collect, so it passes
  // whenever the first set is complete.
  if (!CheckTwoCard_->isChecked()) SecondSetFromFirst();
  if (ConfirmCollected(*this, Collect(), confirm_)) accept();
}

}  // namespace vandri::app
