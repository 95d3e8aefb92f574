/*
 * Builds the general settings dialog from a TConfig record and hands back the edited copy. Collect
 * copies each control back into a copy of the stored record. Indexes that showed no entry are kept
 * unchanged, and a log field with no number takes kDefaultLogClean. "确认" and the "隐" button both
 * end in OnOkClicked, which closes the dialog only when confirm_ is missing or returns true. "隐"
 * first hands the hotkey's first key combination to armBossKey_ and continues only when that
 * returns true.
 */
#include "app/dialogs/GeneralSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

#include "app/dialogs/SettingsDialogFrame.h"

namespace vandri::app {
namespace {

// The log-cleaning hours stored when the field holds no number.
constexpr std::int32_t kDefaultLogClean = 4;

QCheckBox* Switch(const char* name, const QString& caption, bool on) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setChecked(on);
  return box;
}

// The entry `index` of a list of `entries`, none when the index names no entry.
QComboBox* Entries(const char* name, const QStringList& entries, std::int32_t index) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->addItems(entries);
  // A stored index outside the list leaves the box with no entry; for example, index 2 of a
  // two-entry list shows nothing.
  box->setCurrentIndex(index >= 0 && index < entries.size() ? index : -1);
  return box;
}

}  // namespace

GeneralSettingsDialog::GeneralSettingsDialog(QWidget* parent, const TConfig& record,
                                             Confirm confirm, ArmBossKey armBossKey)
    : QDialog(parent, SettingsDialogFlags(false)),
      record_(record),
      confirm_(std::move(confirm)),
      armBossKey_(std::move(armBossKey)),
      checkAction_(
          Switch("CheckAction", "如果三分钟不输入验证码，系统自动执行", record.actAfterPrompt)),
      action_(Entries("Action", {"关闭Vandri软件", "系统自动关机"}, record.promptAction)),
      checkPlay_(Switch("CheckPlay", "播发声音", record.playSound)),
      checkPopo_(Switch("CheckPopo", "托盘冒泡提示", record.trayBalloons)),
      checkReplay_(
          Switch("CheckReplay", "如果一分钟不输入验证码，系统重复执行", record.repeatSound)),
      hotKey_(new QKeySequenceEdit),
      hideButton_(new QPushButton("隐")),
      checkTime_(Switch("CheckTime", QString(), record.closeAtTime)),
      closeTime_(new QTimeEdit(
          QTime(record.closeTime.hour, record.closeTime.minute, record.closeTime.second))),
      closeAction_(Entries("closeAction", {"关闭软件", "系统关机"}, record.closeAction)),
      logClean_(new QLineEdit(QString::number(record.logCleanHours))) {
  SetUpSettingsDialog(*this, "GeneralSettingsDialog", "Vandri设置");

  auto* prompt = new QGroupBox("验证码设置");
  auto* promptGrid = new QGridLayout(prompt);
  promptGrid->setVerticalSpacing(2);
  promptGrid->addWidget(checkAction_, 0, 0, 1, 2);
  promptGrid->addWidget(action_, 0, 2);
  promptGrid->addWidget(checkPlay_, 1, 0);
  promptGrid->addWidget(checkPopo_, 1, 1);
  promptGrid->addWidget(checkReplay_, 2, 0, 1, 3);

  auto* other = new QGroupBox("其他设置");
  auto* otherGrid = new QGridLayout(other);
  otherGrid->setVerticalSpacing(4);
  hotKey_->setObjectName("HotKey");
  // The edit's inner line edit is looked up and given a placeholder only when one is found.
  if (auto* keyText = hotKey_->findChild<QLineEdit*>()) keyText->setPlaceholderText("请按热键");
  hideButton_->setObjectName("ButtonHide");
  hideButton_->setFixedWidth(28);
  hideButton_->setToolTip("用左边的老板键隐藏窗口和托盘图标，再按一次老板键恢复");
  hideButton_->setAutoDefault(false);
  closeTime_->setObjectName("CloseTime");
  closeTime_->setDisplayFormat("HH:mm:ss");
  logClean_->setObjectName("LogClean");
  logClean_->setFixedWidth(60);
  // Typed or pasted, only digits get in.
  logClean_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), logClean_));
  otherGrid->addWidget(new QLabel("软件热键设置："), 0, 0, 1, 2);
  auto* hotKeyRow = new QHBoxLayout;
  hotKeyRow->addWidget(hotKey_, 1);
  hotKeyRow->addWidget(hideButton_);
  otherGrid->addLayout(hotKeyRow, 1, 0, 1, 2);
  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(checkTime_);
  timeRow->addWidget(closeTime_, 1);
  otherGrid->addLayout(timeRow, 0, 2);
  auto* actionRow = new QHBoxLayout;
  actionRow->addWidget(new QLabel("执行："));
  actionRow->addWidget(closeAction_, 1);
  otherGrid->addLayout(actionRow, 1, 2);
  auto* logRow = new QHBoxLayout;
  logRow->addWidget(new QLabel("日志清理时间："));
  logRow->addWidget(logClean_);
  logRow->addWidget(new QLabel("小时"));
  logRow->addStretch();
  otherGrid->addLayout(logRow, 2, 0, 1, 3);

  const DialogButtons buttons = LayOutSettingsDialog(*this, {prompt, other}, "确认");
  okButton_ = buttons.ok;
  cancelButton_ = buttons.cancel;

  connect(hideButton_, &QPushButton::clicked, this, &GeneralSettingsDialog::OnHideClicked);
  connect(okButton_, &QPushButton::clicked, this, &GeneralSettingsDialog::OnOkClicked);
}

TConfig GeneralSettingsDialog::Collect() const {
  TConfig record = record_;
  record.actAfterPrompt = checkAction_->isChecked();
  record.playSound = checkPlay_->isChecked();
  record.repeatSound = checkReplay_->isChecked();
  record.trayBalloons = checkPopo_->isChecked();
  record.closeAtTime = checkTime_->isChecked();
  // A stored index that names no entry showed none; it stays as it was.
  if (action_->currentIndex() >= 0) record.promptAction = action_->currentIndex();
  if (closeAction_->currentIndex() >= 0) record.closeAction = closeAction_->currentIndex();
  const QTime time = closeTime_->time();
  // Hours, minutes and seconds are all kept, matching the "HH:mm:ss" display.
  record.closeTime = {time.hour(), time.minute(), time.second()};
  bool number = false;
  const int hours = logClean_->text().toInt(&number);
  // An empty field, or a number too large for int, fails toInt and gives kDefaultLogClean: ""
  // stores 4, while "12" stores 12.
  record.logCleanHours = number ? hours : kDefaultLogClean;
  return record;
}

void GeneralSettingsDialog::OnOkClicked() {
  // With no confirm callback the dialog simply closes; a callback returning false keeps it open.
  if (confirm_ && !confirm_(Collect())) return;
  accept();
}

void GeneralSettingsDialog::OnHideClicked() {
  const QKeySequence sequence = hotKey_->keySequence();
  // Only the first key combination of the sequence is used; an empty sequence passes a default
  // QKeyCombination.
  const QKeyCombination key = sequence.isEmpty() ? QKeyCombination() : sequence[0];
  // A successful arming saves and closes exactly as "确认" does; a refusal, or no callback, leaves
  // the dialog open.
  if (armBossKey_ && armBossKey_(key)) OnOkClicked();
}

}  // namespace vandri::app
