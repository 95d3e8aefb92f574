/*
 * Shows one question's code picture with an input field, and turns the player's actions into
 * engine commands through surroundings_.post: AnswerCode on a confirmed code, CancelCode on cancel
 * or Escape, RefreshCaptcha on "刷". Finish marks the prompt finished and stops the minute timer.
 * Because of that, at most one answer or cancel is posted per prompt, and none after Ended. Each
 * timer tick calls SysTimerTimer, which gives the reminders and, from the third tick on, the
 * configured action.
 */
#include "app/dialogs/VerificationPrompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vandri::app {
namespace {

// One tick a minute; kActionTicks counts these ticks.
constexpr int kReminderMs = 60000;
constexpr int kActionTicks = 3;  // three minutes without an answer
constexpr int kMinCodeLength = 4;

}  // namespace

VerificationPrompt::VerificationPrompt(QWidget* parent, const VerificationRequest& request,
                                       const TConfig& config, Surroundings surroundings)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      request_(request),
      config_(config),
      surroundings_(std::move(surroundings)),
      codeImage_(new QLabel),
      newPictureButton_(new QPushButton("刷")),
      codeEdit_(new QLineEdit),
      cancelButton_(new QPushButton("取消")),
      okButton_(new QPushButton("确认")),
      countdown_(new QTimer(this)) {
  setObjectName("VerificationPrompt");
  setWindowTitle("验证码处理");
  setFixedSize(300, 200);
  setAttribute(Qt::WA_DeleteOnClose);

  codeImage_->setObjectName("ImageRandom");
  codeImage_->setFixedSize(120, 60);
  codeImage_->setScaledContents(true);
  codeImage_->setAlignment(Qt::AlignCenter);
  newPictureButton_->setObjectName("ButtonReNew");
  newPictureButton_->setFlat(true);
  newPictureButton_->setToolTip("换一张验证码图片");
  newPictureButton_->setAutoDefault(false);
  codeEdit_->setObjectName("RandomCode");
  cancelButton_->setObjectName("ButtonCancel");
  cancelButton_->setAutoDefault(false);
  okButton_->setObjectName("ButtonOK");
  okButton_->setDefault(true);

  auto* group = new QGroupBox;
  auto* picture = new QHBoxLayout;
  picture->addStretch();
  picture->addWidget(codeImage_);
  picture->addWidget(newPictureButton_);
  picture->addStretch();
  auto* code = new QHBoxLayout;
  code->addWidget(new QLabel("验证码验证："));
  code->addWidget(codeEdit_);
  auto* inside = new QVBoxLayout(group);
  inside->addLayout(picture);
  inside->addLayout(code);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton_);
  buttons->addWidget(okButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  ShowPicture(request);
  // The player types the code at once: the field has the keyboard when the prompt opens, and
  // "刷" comes after it in the tab order rather than before.
  setTabOrder(codeEdit_, okButton_);
  setTabOrder(okButton_, cancelButton_);
  setTabOrder(cancelButton_, newPictureButton_);
  codeEdit_->setFocus();
  connect(newPictureButton_, &QPushButton::clicked, this,
          [this] { surroundings_.post(commands::RefreshCaptcha{request_.question}); });
  connect(okButton_, &QPushButton::clicked, this, [this] { OnOkClicked(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
  countdown_->setInterval(kReminderMs);
  connect(countdown_, &QTimer::timeout, this, [this] { SysTimerTimer(); });
  countdown_->start();
}

void VerificationPrompt::NameAccount(const QString& qq) {
  setWindowTitle("验证码处理（" + qq + "）");
}

void VerificationPrompt::ShowPicture(const VerificationRequest& request) {
  // Replacing request_ means a later AnswerCode sends the cookies that came with the picture now
  // on screen.
  request_ = request;
  QPixmap picture;
  // Data that does not decode as a JPEG leaves a null pixmap, and the label then shows nothing.
  picture.loadFromData(reinterpret_cast<const uchar*>(request.image.jpeg.data()),
                       static_cast<uint>(request.image.jpeg.size()), "JPG");
  codeImage_->setPixmap(picture);
}

void VerificationPrompt::OnOkClicked() {
  if (codeEdit_->text().size() < kMinCodeLength) return;  // too short: the prompt stays
  // When Finish is false because the question already ended, nothing is posted, but the prompt
  // still closes.
  if (Finish()) {
    surroundings_.post(commands::AnswerCode{request_.question, codeEdit_->text().toStdString(),
                                            request_.image.cookies});
  }
  QDialog::accept();
}

void VerificationPrompt::reject() {
  if (Finish()) surroundings_.post(commands::CancelCode{request_.question});
  QDialog::reject();
}

void VerificationPrompt::Ended() {
  Finish();
  // This calls the base reject directly rather than the override, so no CancelCode reaches the
  // engine.
  QDialog::reject();
}

bool VerificationPrompt::Finish() {
  if (finished_) return false;
  finished_ = true;
  countdown_->stop();
  return true;
}

void VerificationPrompt::SysTimerTimer() {
  if (config_.trayBalloons && surroundings_.balloon) surroundings_.balloon();
  if (config_.repeatSound && config_.playSound && surroundings_.sound) surroundings_.sound();
  // Trace: ticks 1 and 2 only remind. At tick 3 the action runs if actAfterPrompt is set. While
  // awaitsRemote_ answers true, each later tick returns early. Because tickCount_ keeps rising,
  // the action then runs at the first tick after it turns false.
  ++tickCount_;
  if (tickCount_ < kActionTicks || !config_.actAfterPrompt) return;
  if (awaitsRemote_ && awaitsRemote_()) return;
  // promptAction 0 closes the program and 1 powers off; any other value leaves the prompt open and
  // the reminders go on. Either action goes through reject, whose Finish stops the timer, so the
  // action runs only once.
  if (config_.promptAction == 0) {
    reject();  // the engine hears Cancel before the program goes
    if (surroundings_.power != nullptr) surroundings_.power->CloseProgram();
  } else if (config_.promptAction == 1) {
    reject();
    if (surroundings_.power != nullptr) surroundings_.power->PowerOff();
  }
}

}  // namespace vandri::app
