#include "app/dialogs/LoginDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/dialogs/MessageBoxes.h"
#include "app/main/Worker.h"

namespace vandri::app {
namespace {

QCheckBox* Box(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

}  // namespace

LoginDialog::LoginDialog(std::shared_ptr<LoginService> service,
                       const std::vector<std::string>& offered, const QString& accountsNote,
                       QWidget* parent)
    : QDialog(parent),
      service_(std::move(service)),
      RandomImage_(new QLabel),
      QQUser_(new QComboBox),
      QQPASS_(new QLineEdit),
      QQRANDOM_(new QLineEdit),
      CheckUser_(Box("CheckUser", "记住帐号")),
      CheckPass_(Box("CheckPass", "记住密码")),
      CheckCard_(Box("CheckCard", "QQ魔法卡片")),
      CheckCar_(Box("CheckCar", "抢车位")),
      CheckClothe_(Box("CheckClothe", "QQ服装店")),
      ButtonLogin_(new QPushButton("登录")),
      ButtonCancel_(new QPushButton("取消")) {
  setObjectName("LoginDialog");
  setWindowTitle("QQ魔法Vandri - 用户登录");
  RandomImage_->setObjectName("RandomImage");
  RandomImage_->setFixedSize(120, 60);
  RandomImage_->setFrameShape(QFrame::StyledPanel);
  QQUser_->setObjectName("QQUser");
  QQUser_->setEditable(true);
  QQUser_->setInsertPolicy(QComboBox::NoInsert);
  // Whatever reaches the field, typed or pasted, is a QQ number or on the way to one.
  QQUser_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,11}"), QQUser_));
  QQPASS_->setObjectName("QQPASS");
  QQPASS_->setEchoMode(QLineEdit::Password);
  QQRANDOM_->setObjectName("QQRANDOM");
  ButtonLogin_->setObjectName("ButtonLogin");
  ButtonCancel_->setObjectName("ButtonCancel");
  ButtonLogin_->setDefault(true);
  CheckCard_->setChecked(true);
  for (QCheckBox* later : {CheckCar_, CheckClothe_}) {
    later->setToolTip("后期开发");
    later->setEnabled(false);
    later->hide();
  }

  auto* login = new QGroupBox("QQ登录");
  auto* grid = new QGridLayout(login);
  grid->addWidget(new QLabel("QQ帐号："), 0, 0);
  grid->addWidget(QQUser_, 0, 1);
  int row = 1;
  if (!accountsNote.isEmpty()) {
    auto* note = new QLabel(accountsNote);
    note->setObjectName("AccountsNote");
    note->setWordWrap(true);
    grid->addWidget(note, row++, 1);
  }
  grid->addWidget(new QLabel("QQ密码："), row, 0);
  grid->addWidget(QQPASS_, row++, 1);
  grid->addWidget(new QLabel("随机码："), row, 0);
  grid->addWidget(QQRANDOM_, row++, 1);
  grid->addWidget(RandomImage_, row++, 1);
  auto* remember = new QHBoxLayout;
  remember->addWidget(CheckUser_);
  remember->addWidget(CheckPass_);
  grid->addLayout(remember, row, 1);

  auto* games = new QGroupBox("登录游戏");
  auto* gamesLayout = new QHBoxLayout(games);
  gamesLayout->addWidget(CheckCard_);
  gamesLayout->addWidget(CheckCar_);
  gamesLayout->addWidget(CheckClothe_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonLogin_);
  buttons->addWidget(ButtonCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(login);
  layout->addWidget(games);
  layout->addLayout(buttons);
  setTabOrder(QQUser_, QQPASS_);
  setTabOrder(QQPASS_, QQRANDOM_);

  connect(ButtonLogin_, &QPushButton::clicked, this, &LoginDialog::ButtonLoginClick);
  connect(ButtonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(QQUser_, &QComboBox::activated, this, [this] { QQUserExit(); });
  // The combo box takes the keyboard focus and hands keys and focus to its line edit
  // itself, past any event filter: the application's own account of the focus is the one
  // that sees the field being left.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &LoginDialog::OnFocusChanged);

  try {
    for (const std::string& qq : service_->ListedAccounts())
      QQUser_->addItem(QString::fromStdString(qq));
  } catch (const std::exception& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
  }
  for (const std::string& qq : offered) {
    if (QQUser_->findText(QString::fromStdString(qq)) < 0)
      QQUser_->addItem(QString::fromStdString(qq));
  }
  QQUser_->setCurrentIndex(-1);
  QQUser_->clearEditText();
}

// The controls go before the QObject part of the dialog would drop the connection, and their
// going moves the focus.
LoginDialog::~LoginDialog() {
  disconnect(focusWatch_);
}

std::string LoginDialog::Qq() const {
  return QQUser_->currentText().toStdString();
}
bool LoginDialog::PlayCard() const {
  return CheckCard_->isChecked();
}

// Leaving the field, not the window: what counts is where the focus lands inside this dialog.
// A trip to another program, a message box or the field's own list and back to the field
// keeps what was typed; coming back to another control (as after a refusal) has left it.
void LoginDialog::OnFocusChanged(QWidget*, QWidget* now) {
  if (now == nullptr || now->window() != this) return;
  const bool inNumberField = now == QQUser_ || now == QQUser_->lineEdit();
  const bool left = numberFieldHadFocus_ && !inNumberField;
  numberFieldHadFocus_ = inNumberField;
  if (left) QQUserExit();
}

void LoginDialog::QQUserExit() {
  const std::string qq = Qq();
  if (!QQLogin::IsValidNumber(qq)) return;

  QQPASS_->clear();
  try {
    if (const auto saved = service_->SavedValues(qq)) {
      if (saved->digest) QQPASS_->setText(QString::fromStdString(*saved->digest));
      if (saved->listed) CheckUser_->setChecked(*saved->listed);
      if (saved->rememberPassword) CheckPass_->setChecked(*saved->rememberPassword);
    }
  } catch (const std::exception& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
  }

  QQRANDOM_->clear();
  QQRANDOM_->setEnabled(true);
  RandomImage_->clear();
  checking_ = true;
  const int serial = ++checkSerial_;
  auto service = service_;
  RunOnWorker<std::optional<LoginService::CheckOutcome>>(
      this,
      [service, qq]() -> std::optional<LoginService::CheckOutcome> {
        try {
          return service->Check(qq);
        } catch (const std::exception&) {
          return std::nullopt;  // a failed check is silent: no code, no picture
        }
      },
      [this, serial](const std::optional<LoginService::CheckOutcome>& outcome) {
        if (serial != checkSerial_) return;  // a later check has replaced this one
        checking_ = false;
        if (outcome && outcome->check) {
          if (!outcome->check->needsCaptcha) {
            QQRANDOM_->setText(QString::fromStdString(outcome->check->code));
            QQRANDOM_->setEnabled(false);
          } else if (!outcome->jpeg.empty()) {
            QPixmap picture;
            if (picture.loadFromData(reinterpret_cast<const uchar*>(outcome->jpeg.data()),
                                     static_cast<uint>(outcome->jpeg.size()), "JPEG")) {
              RandomImage_->setPixmap(picture);
            }
          }
        }
        emit CheckDone();
        if (loginWaitsForCheck_) {
          loginWaitsForCheck_ = false;
          ButtonLoginClick();
        }
      });
}

void LoginDialog::ButtonLoginClick() {
  if (loggingIn_) return;
  if (checking_) {
    // The click also left the number field: its check decides the code the login sends.
    loginWaitsForCheck_ = true;
    return;
  }
  const std::string qq = Qq();
  const std::string password = QQPASS_->text().toStdString();
  const std::string code = QQRANDOM_->text().toStdString();
  if (const auto refusal = QQLogin::ValidateFields(qq, password, code)) {
    // The field that failed: with a good code, whatever still fails is the password.
    QWidget* focus = QQRANDOM_;
    if (!QQLogin::IsValidNumber(qq)) {
      focus = QQUser_;
    } else if (QQLogin::ValidateFields(qq, password, "0000")) {
      focus = QQPASS_;
    }
    Refuse(QString::fromStdString(*refusal), focus);
    return;
  }
  Login(qq, password, code);
}

void LoginDialog::Refuse(const QString& text, QWidget* focus) {
  QMessageBox* box = OpenMessage(this, kCaptionNotice, text);
  connect(box, &QMessageBox::finished, focus, [focus] { focus->setFocus(); });
  focus->setFocus();
}

void LoginDialog::Login(const std::string& qq, const std::string& password,
                       const std::string& code) {
  loggingIn_ = true;
  ButtonLogin_->setEnabled(false);
  ButtonLogin_->setText("登录中..");
  auto service = service_;
  RunOnWorker<LoginService::LoginOutcome>(
      this, [service, qq, password, code] { return service->Login(qq, password, code); },
      [this, qq, password](const LoginService::LoginOutcome& outcome) {
        loggingIn_ = false;
        ButtonLogin_->setEnabled(true);
        ButtonLogin_->setText("登录");
        OnLoginAnswer(qq, password, outcome);
      });
}

void LoginDialog::OnLoginAnswer(const std::string& qq, const std::string& password,
                               const LoginService::LoginOutcome& outcome) {
  if (!outcome.result.ok) {
    if (!outcome.result.message.empty())
      OpenMessage(this, kCaptionNotice, QString::fromStdString(outcome.result.message));
    emit LoginFailed();
    return;
  }
  try {
    service_->SaveAccount(qq, CheckUser_->isChecked(), CheckPass_->isChecked(), password);
  } catch (const std::exception& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
    emit LoginFailed();
    return;
  }
  cookie_ = outcome.cookie;
  accept();
}

}  // namespace vandri::app
