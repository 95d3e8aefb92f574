/*
 * Builds the card-number dialog from a TCardNum record, lets the player change it, and hands it
 * back. The constructor makes one control per record field and lays them out in three groups.
 * Collect reads the controls into a copy of the stored record and refuses an exchange field that
 * is not exactly one digit. OnOkClicked passes that result to ConfirmCollected with confirm_ and
 * closes only when that returns true. The sound path changes only through a file chooser that does
 * not block, and the "P" button hands the path to play_.
 */
#include "app/dialogs/CardNumbersDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <optional>

#include "app/dialogs/SettingsDialogFrame.h"
#include "core/settings/SettingsText.h"

namespace vandri::app {
namespace {

// A number that changes only through its arrows, over its key's range; a value outside them
// shows as the nearest one.
QSpinBox* ArrowNumber(const char* name, int value) {
  auto* number = new QSpinBox;
  number->setObjectName(name);
  // The range is looked up by the same name that becomes the spin box's object name, so the name
  // must be a key RangeOfKey knows.
  const ValueRange range = RangeOfKey(name);
  number->setRange(range.least, range.most);
  // The range is set before the value so that QSpinBox clamps the value into it; with a range of 1
  // to 10, a stored 15 shows as 10.
  number->setValue(value);
  if (auto* text = number->findChild<QLineEdit*>()) text->setReadOnly(true);
  return number;
}

// A single-character edit for a one-digit field. Because the length limit is set after the text, a
// stored 12 shows only as "1".
QLineEdit* OneCharacter(const char* name, std::int32_t value) {
  auto* edit = new QLineEdit(QString::number(value));
  edit->setObjectName(name);
  edit->setMaxLength(1);
  edit->setFixedWidth(40);
  return edit;
}

// The one-digit value of an edit, or nothing.
std::optional<std::int32_t> OneDigit(const QLineEdit& edit) {
  const QString text = edit.text();
  // Anything other than exactly one character from '0' to '9' is refused: "7" passes, while "", "
  // " and "a" give nothing.
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
  // The character code minus that of '0' gives the digit: '7' is 55, '0' is 48, and 55 − 48 = 7.
  return text[0].unicode() - '0';
}

}  // namespace

CardNumbersDialog::CardNumbersDialog(QWidget* parent, const TCardNum& record, Confirm confirm,
                                     Play play)
    : QDialog(parent, SettingsDialogFlags(false)),
      record_(record),
      confirm_(std::move(confirm)),
      play_(std::move(play)),
      cardGetType_{new QRadioButton("自动取卡"), new QRadioButton("卡片数量："),
                   new QRadioButton("卡片时段：")},
      cardNumMin_(ArrowNumber("CardNumMin", record.drawChancesMin)),
      cardNumMax_(ArrowNumber("CardNumMax", record.drawChancesMax)),
      cardTimeMin_(ArrowNumber("CardTimeMin", record.drawHourFrom)),
      cardTimeMax_(ArrowNumber("CardTimeMax", record.drawHourTo)),
      cardChangeNum_(OneCharacter("CardChangeNum", record.exchangeBatchMax)),
      cardMax_(OneCharacter("CardMax", record.maxStoredCopies)),
      cardMusic_(new QLineEdit(QString::fromStdString(record.alertSound))),
      chooseSoundButton_(new QPushButton("C")),
      playSoundButton_(new QPushButton("P")) {
  SetUpSettingsDialog(*this, "CardNumbersDialog", "魔法卡片数字控制");

  auto* draw = new QGroupBox("随机取卡");
  auto* drawGrid = new QGridLayout(draw);
  for (int i = 0; i < 3; ++i) {
    cardGetType_[i]->setObjectName(QString("cardGetType_%1").arg(i));
    drawGrid->addWidget(cardGetType_[i], i, 0);
  }
  // Policies 0 and 1 check the first and second button; any other value checks the third, so a
  // stored 5 selects "卡片时段".
  cardGetType_[record.drawPolicy == 0 ? 0 : record.drawPolicy == 1 ? 1 : 2]->setChecked(true);
  drawGrid->addWidget(cardNumMin_, 1, 1);
  drawGrid->addWidget(new QLabel("至："), 1, 2);
  drawGrid->addWidget(cardNumMax_, 1, 3);
  drawGrid->addWidget(cardTimeMin_, 2, 1);
  drawGrid->addWidget(new QLabel("至："), 2, 2);
  drawGrid->addWidget(cardTimeMax_, 2, 3);
  // The empty fifth column takes the spare width, so the spin boxes keep their natural size.
  drawGrid->setColumnStretch(4, 1);

  auto* exchange = new QGroupBox("换卡控制");
  auto* exchangeRow = new QHBoxLayout(exchange);
  exchangeRow->addWidget(new QLabel("每次换卡数量："));
  exchangeRow->addWidget(cardChangeNum_);
  exchangeRow->addSpacing(16);
  exchangeRow->addWidget(new QLabel("资源卡数量："));
  exchangeRow->addWidget(cardMax_);
  exchangeRow->addStretch();

  auto* sound = new QGroupBox("声音控制");
  auto* soundRow = new QHBoxLayout(sound);
  cardMusic_->setObjectName("CardMusic");
  // The path can be changed only through the chooser, which always writes an absolute path.
  cardMusic_->setReadOnly(true);
  chooseSoundButton_->setObjectName("ChooseSoundButton");
  playSoundButton_->setObjectName("PlaySoundButton");
  chooseSoundButton_->setToolTip("选择魔卡声音文件");
  playSoundButton_->setToolTip("试听魔卡声音");
  for (QPushButton* button : {chooseSoundButton_, playSoundButton_}) {
    button->setFixedWidth(28);
    // With auto-default off, Enter in the dialog does not press "C" or "P" after either button has
    // had the focus.
    button->setAutoDefault(false);
  }
  soundRow->addWidget(new QLabel("魔卡声音："));
  soundRow->addWidget(cardMusic_, 1);
  soundRow->addWidget(chooseSoundButton_);
  soundRow->addWidget(playSoundButton_);

  const DialogButtons buttons = LayOutSettingsDialog(*this, {draw, exchange, sound}, "确认");
  okButton_ = buttons.ok;
  cancelButton_ = buttons.cancel;

  connect(chooseSoundButton_, &QPushButton::clicked, this, &CardNumbersDialog::OnChooseSound);
  connect(playSoundButton_, &QPushButton::clicked, this, &CardNumbersDialog::OnPlaySound);
  // "确认" goes through OnOkClicked and not straight to accept, so the validation in Collect runs
  // first.
  connect(okButton_, &QPushButton::clicked, this, &CardNumbersDialog::OnOkClicked);
}

// The digit checks come first, so a bad field returns its message before any field is read. The
// copy of record_ keeps the fields this dialog does not show.
std::variant<TCardNum, QString> CardNumbersDialog::Collect() const {
  const std::optional<std::int32_t> changeNum = OneDigit(*cardChangeNum_);
  if (!changeNum) return QString("每次换卡数量请填写一位数字。");
  const std::optional<std::int32_t> cardMax = OneDigit(*cardMax_);
  if (!cardMax) return QString("资源卡数量请填写一位数字。");
  TCardNum record = record_;
  record.drawChancesMin = cardNumMin_->value();
  record.drawChancesMax = cardNumMax_->value();
  record.drawHourFrom = cardTimeMin_->value();
  record.drawHourTo = cardTimeMax_->value();
  record.exchangeBatchMax = *changeNum;
  record.maxStoredCopies = *cardMax;
  record.alertSound = cardMusic_->text().toStdString();
  // This is the reverse of the constructor's choice; a stored policy outside 0 and 1 is written
  // back as 2.
  record.drawPolicy = cardGetType_[0]->isChecked() ? 0 : cardGetType_[1]->isChecked() ? 1 : 2;
  return record;
}

void CardNumbersDialog::OnOkClicked() {
  // The dialog closes only when ConfirmCollected reports success for the collected record or
  // message.
  if (ConfirmCollected(*this, Collect(), confirm_)) accept();
}

void CardNumbersDialog::OnChooseSound() {
  const QString current = cardMusic_->text();
  // The chooser starts in the folder of the current sound, or in its own default folder when no
  // sound is set.
  auto* chooser = new QFileDialog(this, "请选择魔卡声音",
                                  current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                  "声音文件 (*.wav)");
  chooser->setObjectName("SoundChooser");
  // open() does not block, and the chooser deletes itself when closed. The path is written only
  // when fileSelected fires, so cancelling leaves it unchanged.
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setFileMode(QFileDialog::ExistingFile);
  connect(chooser, &QFileDialog::fileSelected, this,
          [this](const QString& file) { cardMusic_->setText(QFileInfo(file).absoluteFilePath()); });
  chooser->open();
}

void CardNumbersDialog::OnPlaySound() {
  // With no play callback, "P" does nothing.
  if (play_) play_(cardMusic_->text());
}

}  // namespace vandri::app
