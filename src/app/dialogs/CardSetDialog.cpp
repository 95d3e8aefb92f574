/*
 * Builds the card strategy dialog from a TCardSet record and the engine snapshot. It creates its
 * check boxes from two tables of pointers to record members, and Collect uses the same tables to
 * write the boxes back, finding each box by its object name. Theme lists are filled from the
 * snapshot's catalogue, and each gift list is refilled from its theme through RefillGifts whenever
 * that theme changes. The second set's lists and labels are shown only in two-set mode. In
 * single-set mode, OnOkClicked copies the first set into the second before Collect validates the
 * whole record with CheckCardSet.
 */
#include "app/dialogs/CardSetDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/dialogs/SettingsDialogFrame.h"
#include "app/main/ProgramIcon.h"
#include "app/widgets/ChoiceBox.h"
#include "core/data/SettingsChoices.h"
#include "core/engine/CardSetCheck.h"
#include "core/session/Charset.h"

namespace vandri::app {
namespace {

// One check box: its object name, its caption, and the bool member of TCardSet it reads and
// writes.
struct Switch {
  const char* name;
  const char* text;
  bool TCardSet::*member;
};

// "操作设置", three rows left to right.
constexpr Switch kOperations[] = {
    {"CheckRead", "自动读取商店", &TCardSet::readMarket},
    {"CheckChange", "自动换卡", &TCardSet::exchangeWithMarket},
    {"Check_user_get", "自动领卡", &TCardSet::drawRandomCards},
    {"Check_stove_refine", "自动炼卡", &TCardSet::refineOnOwnStoves},
    {"Check_card_get", "自动取卡", &TCardSet::collectFromFriendStoves},
    {"Check_stove_pin", "自动扣卡", &TCardSet::pinFriendStoves},
    {"Check_card_colleaction_add", "自动提交卡片组", &TCardSet::handInSets},
    {"check_user_money_draw", "自动领奖", &TCardSet::drawMoney},
};
// "炼卡设置", down the left.
constexpr Switch kRefining[] = {
    {"CheckTwoCard", "双卡模式", &TCardSet::twoSets},
    {"CheckBuy", "自动买卡", &TCardSet::buyCards},
    {"CheckSale", "自动卖卡", &TCardSet::sellCards},
    {"Check_stove_steal", "自动偷炉", &TCardSet::useFriendStoves},
};

// Small, so that the lists keep room for their names.
constexpr int kPictureSize = 48;

// QString::toInt gives 0 for text that is not a number; Collect reaches this only after ruling out
// empty values.
std::int32_t ChoiceId(const ChoiceBox& box) {
  return box.Value().toInt();  // the values are the catalogue's decimal ids
}

}  // namespace

CardSetDialog::CardSetDialog(QWidget* parent, const TCardSet& record,
                             std::shared_ptr<const EngineSnapshot> snapshot, bool redVip,
                             Confirm confirm)
    : QDialog(parent, SettingsDialogFlags(true)),
      record_(record),
      snapshot_(std::move(snapshot)),
      confirm_(std::move(confirm)),
      firstTheme_(new ChoiceBox("Card_theme_1")),
      firstGift_(new ChoiceBox("Card_Gift_1")),
      secondTheme_(new ChoiceBox("Card_theme_2")),
      secondGift_(new ChoiceBox("Card_Gift_2")),
      firstFriend_(new ChoiceBox("FriendList1")),
      secondFriend_(new ChoiceBox("FriendList2")) {
  SetUpSettingsDialog(*this, "CardSetDialog", "魔法卡片Vandri设置");

  auto* operations = new QGroupBox("操作设置");
  auto* operationGrid = new QGridLayout(operations);
  operationGrid->setVerticalSpacing(2);
  for (std::size_t i = 0; i < std::size(kOperations); ++i) {
    auto* box = new QCheckBox(kOperations[i].text);
    box->setObjectName(kOperations[i].name);
    // The pointer to member reads the record's field for this switch, so the table alone decides
    // which field each box shows.
    box->setChecked(record.*kOperations[i].member);
    // Three per row: the eight switches fill rows 0 and 1, and the last two go to row 2, columns 0
    // and 1.
    operationGrid->addWidget(box, static_cast<int>(i / 3), static_cast<int>(i % 3));
  }

  auto* refining = new QGroupBox("炼卡设置");
  auto* refiningGrid = new QGridLayout(refining);
  refiningGrid->setVerticalSpacing(2);
  QCheckBox* left[std::size(kRefining)];
  for (std::size_t i = 0; i < std::size(kRefining); ++i) {
    left[i] = new QCheckBox(kRefining[i].text);
    left[i]->setObjectName(kRefining[i].name);
    left[i]->setChecked(record.*kRefining[i].member);
  }
  // This relies on "CheckTwoCard" being the first entry of kRefining.
  twoSetsCheck_ = left[0];
  refiningGrid->addWidget(left[0], 0, 0);
  refiningGrid->addWidget(left[1], 1, 0);
  refiningGrid->addWidget(left[2], 2, 0);
  // Row 3 of the left column stays empty. The caption and the steal switch sit in rows 4 and 5,
  // beside the two friend lists.
  refiningGrid->addWidget(new QLabel("偷炉好友"), 4, 0);
  refiningGrid->addWidget(left[3], 5, 0);
  // Each set's lists say what they hold; the check boxes beside them are about something else.
  const struct {
    const char* name;
    const char* caption;
    ChoiceBox* list;
  } captioned[] = {
      {"LabelTheme1", "第一套卡：", firstTheme_},
      {"LabelGift1", "礼物：", firstGift_},
      {"LabelTheme2", "第二套卡：", secondTheme_},
      {"LabelGift2", "礼物：", secondGift_},
  };
  for (int row = 0; row < 4; ++row) {
    auto* label = new QLabel(QString::fromUtf8(captioned[row].caption));
    label->setObjectName(captioned[row].name);
    label->setBuddy(captioned[row].list);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    refiningGrid->addWidget(label, row, 1);
    // These two labels must be stored before OnTwoSetsClicked runs below, because it shows or
    // hides them with the second set's lists.
    if (row == 2) secondThemeLabel_ = label;
    if (row == 3) secondGiftLabel_ = label;
  }
  ChoiceBox* middle[] = {firstTheme_, firstGift_,   secondTheme_,
                         secondGift_, firstFriend_, secondFriend_};
  // The six lists stack in column 2; rows 4 and 5 hold the friend lists, next to the stealing
  // caption and switch.
  for (int row = 0; row < 6; ++row) refiningGrid->addWidget(middle[row], row, 2);
  auto* picture = new QLabel;
  picture->setObjectName("CardSetPicture");
  picture->setPixmap(ProgramIcon().pixmap(kPictureSize, kPictureSize));
  picture->setAlignment(Qt::AlignCenter);
  // The picture takes column 3 across all six rows.
  refiningGrid->addWidget(picture, 0, 3, 6, 1);
  refiningGrid->setColumnStretch(2, 1);

  const DialogButtons buttons = LayOutSettingsDialog(*this, {operations, refining}, "确定");
  okButton_ = buttons.ok;
  cancelButton_ = buttons.cancel;

  // Without a snapshot or catalogue, the theme lists stay empty, and Collect then stops at its
  // first required-value message.
  if (snapshot_ && snapshot_->catalogue) {
    const DropDown themes = ThemeChoices(*snapshot_->catalogue);
    firstTheme_->Fill(themes);
    secondTheme_->Fill(themes);
  }
  // Visibility is settled first; the record's own second-set values, set below, replace anything
  // SecondSetFromFirst copied here.
  OnTwoSetsClicked();
  firstTheme_->SetValue(QString::number(record.firstTheme));
  // The gift list is refilled for the chosen theme before the stored gift is chosen, because
  // SetValue can only pick a value the list already holds.
  RefillGifts(*firstTheme_, *firstGift_);
  firstGift_->SetValue(QString::number(record.firstGift));
  secondTheme_->SetValue(QString::number(record.secondTheme));
  RefillGifts(*secondTheme_, *secondGift_);
  secondGift_->SetValue(QString::number(record.secondGift));

  // The second friend list is shown only for redVip; its stored value is still loaded and written
  // back.
  secondFriend_->setVisible(redVip);
  if (snapshot_ && snapshot_->User) {
    const DropDown friends = FriendChoices(*snapshot_->User);
    firstFriend_->Fill(friends);
    secondFriend_->Fill(friends);
  }
  firstFriend_->SetValue(QString::fromStdString(record.firstFriend));
  secondFriend_->SetValue(QString::fromStdString(record.secondFriend));

  connect(twoSetsCheck_, &QCheckBox::clicked, this, &CardSetDialog::OnTwoSetsClicked);
  for (ChoiceBox* theme : {firstTheme_, secondTheme_}) {
    // Each theme list gets the handler that refills its own set's gifts.
    const auto refill = theme == firstTheme_ ? &CardSetDialog::OnFirstThemeChosen
                                             : &CardSetDialog::OnSecondThemeChosen;
    connect(theme, &ChoiceBox::ClosedUp, this, refill);
    connect(theme, &ChoiceBox::Left, this, refill);
    // A theme changed from the keyboard, with the focus still on its list, must not keep the
    // old theme's gift for an "确定" pressed next.
    connect(theme, &QComboBox::currentIndexChanged, this, refill);
  }
  connect(okButton_, &QPushButton::clicked, this, &CardSetDialog::OnOkClicked);
}

// A theme list that still has the focus loses it while the dialog's children go, after this
// class is gone: its signal must find nothing of this class to call.
CardSetDialog::~CardSetDialog() {
  for (ChoiceBox* theme : {firstTheme_, secondTheme_}) disconnect(theme, nullptr, this, nullptr);
}

// Finds the box whose object name is the given name, or null when no child has that name; the
// names come from kOperations and kRefining.
QCheckBox* CardSetDialog::Check(const char* name) const {
  return findChild<QCheckBox*>(name);
}

void CardSetDialog::RefillGifts(const ChoiceBox& theme, ChoiceBox& gifts) {
  // A list refilled for the theme it already showed keeps its choice.
  const QString chosen = gifts.Value();
  if (snapshot_ && snapshot_->catalogue) {
    // The gifts offered depend on the theme list's current value, which is passed to GiftChoices
    // as text.
    gifts.Fill(GiftChoices(*snapshot_->catalogue, theme.Value().toStdString()));
  } else {
    // With no catalogue, the gift list is emptied.
    gifts.Fill(DropDown{});
  }
  gifts.SetValue(chosen);
}

void CardSetDialog::OnFirstThemeChosen() {
  RefillGifts(*firstTheme_, *firstGift_);
}

void CardSetDialog::OnSecondThemeChosen() {
  RefillGifts(*secondTheme_, *secondGift_);
}

// Theme first, then refill, then gift: the second gift list must hold the first theme's gifts
// before the first set's gift can be chosen in it.
void CardSetDialog::SecondSetFromFirst() {
  secondTheme_->SetValue(firstTheme_->Value());
  RefillGifts(*secondTheme_, *secondGift_);
  secondGift_->SetValue(firstGift_->Value());
}

void CardSetDialog::OnTwoSetsClicked() {
  const bool two = twoSetsCheck_->isChecked();
  for (QWidget* second : std::initializer_list<QWidget*>{secondTheme_, secondGift_,
                                                         secondThemeLabel_, secondGiftLabel_}) {
    second->setVisible(two);
  }
  // Switching two-set mode on starts the second set as a copy of the first.
  if (two) SecondSetFromFirst();
}

std::variant<TCardSet, QString> CardSetDialog::Collect() const {
  const struct {
    const ChoiceBox* box;
    const char* missing;
  } required[] = {
      {firstTheme_, "请选择第一套卡的风格。"},
      {firstGift_, "请选择第一套卡的礼物。"},
      {secondTheme_, "请选择第二套卡的风格。"},
      {secondGift_, "请选择第二套卡的礼物。"},
  };
  // The order of the table decides which missing value is reported first, so an empty first theme
  // is named before anything else.
  for (const auto& [box, missing] : required) {
    if (box->Value().isEmpty()) return QString(missing);
  }
  TCardSet record = record_;
  // Each switch is read back through the same member pointer that filled it, found by the object
  // name set in the constructor.
  for (const Switch& s : kOperations) record.*s.member = Check(s.name)->isChecked();
  for (const Switch& s : kRefining) record.*s.member = Check(s.name)->isChecked();
  record.firstTheme = ChoiceId(*firstTheme_);
  record.firstGift = ChoiceId(*firstGift_);
  record.secondTheme = ChoiceId(*secondTheme_);
  record.secondGift = ChoiceId(*secondGift_);
  // Friend names are cut by CutToCharacters to the record's field size kFriendFieldBytes.
  record.firstFriend = CutToCharacters(firstFriend_->Value().toStdString(), kFriendFieldBytes);
  record.secondFriend = CutToCharacters(secondFriend_->Value().toStdString(), kFriendFieldBytes);
  // The assembled record is checked against the catalogue when there is one; any problem's message
  // keeps the dialog open.
  if (const auto problem = CheckCardSet(record, snapshot_ ? snapshot_->catalogue.get() : nullptr)) {
    return QString::fromStdString(problem->message);
  }
  return record;
}

void CardSetDialog::OnOkClicked() {
  // In single-set mode, the second set mirrors the first, so the second-set checks in Collect pass
  // whenever the first set's do.
  if (!twoSetsCheck_->isChecked()) SecondSetFromFirst();
  if (ConfirmCollected(*this, Collect(), confirm_)) accept();
}

}  // namespace vandri::app
