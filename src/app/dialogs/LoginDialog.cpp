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
#include <QUrl>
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
      codeImage_(new QLabel),
      qqBox_(new QComboBox),
      passwordEdit_(new QLineEdit),
      codeEdit_(new QLineEdit),
      rememberQqCheck_(Box("CheckUser", "记住帐号")),
      rememberPasswordCheck_(Box("CheckPass", "记住密码")),
      playCardCheck_(Box("CheckCard", "QQ魔法卡片")),
      parkingCheck_(Box("CheckCar", "抢车位")),
      clothesCheck_(Box("CheckClothe", "QQ服装店")),
      loginButton_(new QPushButton("登录")),
      cancelButton_(new QPushButton("取消")) {
  setObjectName("LoginDialog");
  setWindowTitle("QQ魔法Vandri - 用户登录");
  codeImage_->setObjectName("RandomImage");
  codeImage_->setFixedSize(120, 60);
  codeImage_->setFrameShape(QFrame::StyledPanel);
  qqBox_->setObjectName("QQUser");
  qqBox_->setEditable(true);
  qqBox_->setInsertPolicy(QComboBox::NoInsert);
  // Whatever reaches the field, typed or pasted, is a QQ number or on the way to one.
  qqBox_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,11}"), qqBox_));
  passwordEdit_->setObjectName("QQPASS");
  passwordEdit_->setEchoMode(QLineEdit::Password);
  codeEdit_->setObjectName("QQRANDOM");
  loginButton_->setObjectName("ButtonLogin");
  cancelButton_->setObjectName("ButtonCancel");
  loginButton_->setDefault(true);
  playCardCheck_->setChecked(true);
  for (QCheckBox* later : {parkingCheck_, clothesCheck_}) {
    later->setToolTip("后期开发");
    later->setEnabled(false);
    later->hide();
  }

  auto* login = new QGroupBox("QQ登录");
  auto* grid = new QGridLayout(login);
  grid->addWidget(new QLabel("QQ帐号："), 0, 0);
  grid->addWidget(qqBox_, 0, 1);
  int row = 1;
  if (!accountsNote.isEmpty()) {
    auto* note = new QLabel(accountsNote);
    note->setObjectName("AccountsNote");
    note->setWordWrap(true);
    grid->addWidget(note, row++, 1);
  }
  grid->addWidget(new QLabel("QQ密码："), row, 0);
  grid->addWidget(passwordEdit_, row++, 1);
  grid->addWidget(new QLabel("随机码："), row, 0);
  grid->addWidget(codeEdit_, row++, 1);
  grid->addWidget(codeImage_, row++, 1);
  auto* remember = new QHBoxLayout;
  remember->addWidget(rememberQqCheck_);
  remember->addWidget(rememberPasswordCheck_);
  grid->addLayout(remember, row, 1);

  auto* games = new QGroupBox("登录游戏");
  auto* gamesLayout = new QHBoxLayout(games);
  gamesLayout->addWidget(playCardCheck_);
  gamesLayout->addWidget(parkingCheck_);
  gamesLayout->addWidget(clothesCheck_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(loginButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(login);
  layout->addWidget(games);
  layout->addLayout(buttons);
  setTabOrder(qqBox_, passwordEdit_);
  setTabOrder(passwordEdit_, codeEdit_);

  connect(loginButton_, &QPushButton::clicked, this, &LoginDialog::OnLoginClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(qqBox_, &QComboBox::activated, this, [this] { QQUserExit(); });
  // The combo box takes the keyboard focus and hands keys and focus to its line edit
  // itself, past any event filter: the application's own account of the focus is the one
  // that sees the field being left.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &LoginDialog::OnFocusChanged);

  std::vector<std::string> remembered;
  try {
    remembered = service_->ListedAccounts();
    for (const std::string& qq : remembered) qqBox_->addItem(QString::fromStdString(qq));
  } catch (const std::exception& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
  }
  for (const std::string& qq : offered) {
    if (qqBox_->findText(QString::fromStdString(qq)) < 0)
      qqBox_->addItem(QString::fromStdString(qq));
  }
  qqBox_->setCurrentIndex(-1);
  qqBox_->clearEditText();
  // The account remembered last is the one most likely wanted again: it stands ready, its saved
  // values loaded and its check under way, and a number typed over it replaces it.
  if (!remembered.empty()) {
    qqBox_->setCurrentIndex(qqBox_->findText(QString::fromStdString(remembered.back())));
    qqBox_->lineEdit()->selectAll();
    QQUserExit();
  }
}

// The controls go before the QObject part of the dialog would drop the connection, and their
// going moves the focus.
LoginDialog::~LoginDialog() {
  disconnect(focusWatch_);
}

std::string LoginDialog::Qq() const {
  return qqBox_->currentText().toStdString();
}
bool LoginDialog::PlayCard() const {
  return playCardCheck_->isChecked();
}

// Leaving the field, not the window: what counts is where the focus lands inside this dialog.
// A trip to another program, a message box or the field's own list and back to the field
// keeps what was typed; coming back to another control (as after a refusal) has left it.
void LoginDialog::OnFocusChanged(QWidget*, QWidget* now) {
  if (now == nullptr || now->window() != this) return;
  const bool inNumberField = now == qqBox_ || now == qqBox_->lineEdit();
  const bool left = numberFieldHadFocus_ && !inNumberField;
  numberFieldHadFocus_ = inNumberField;
  if (left) QQUserExit();
}

void LoginDialog::QQUserExit() {
  const std::string qq = Qq();
  if (!QQLogin::IsValidNumber(qq)) return;

  passwordEdit_->clear();
  try {
    if (const auto saved = service_->SavedValues(qq)) {
      if (saved->digest) passwordEdit_->setText(QString::fromStdString(*saved->digest));
      if (saved->listed) rememberQqCheck_->setChecked(*saved->listed);
      if (saved->rememberPassword) rememberPasswordCheck_->setChecked(*saved->rememberPassword);
    }
  } catch (const std::exception& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
  }

  codeEdit_->clear();
  codeEdit_->setEnabled(true);
  codeImage_->clear();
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
        if (outcome) ReportUnanswered(outcome->unanswered);
        if (outcome && outcome->check) {
          if (!outcome->check->needsCaptcha) {
            codeEdit_->setText(QString::fromStdString(outcome->check->code));
            codeEdit_->setEnabled(false);
          } else if (!outcome->jpeg.empty()) {
            QPixmap picture;
            if (picture.loadFromData(reinterpret_cast<const uchar*>(outcome->jpeg.data()),
                                     static_cast<uint>(outcome->jpeg.size()), "JPEG")) {
              codeImage_->setPixmap(picture);
            }
          }
        }
        emit CheckDone();
        if (loginWaitsForCheck_) {
          loginWaitsForCheck_ = false;
          OnLoginClicked();
        }
      });
}

void LoginDialog::OnLoginClicked() {
  if (loggingIn_) return;
  if (checking_) {
    // The click also left the number field: its check decides the code the login sends.
    loginWaitsForCheck_ = true;
    return;
  }
  const std::string qq = Qq();
  const std::string password = passwordEdit_->text().toStdString();
  const std::string code = codeEdit_->text().toStdString();
  if (const auto refusal = QQLogin::ValidateFields(qq, password, code)) {
    // The field that failed: with a good code, whatever still fails is the password.
    QWidget* focus = codeEdit_;
    if (!QQLogin::IsValidNumber(qq)) {
      focus = qqBox_;
    } else if (QQLogin::ValidateFields(qq, password, "0000")) {
      focus = passwordEdit_;
    }
    Refuse(QString::fromStdString(*refusal), focus);
    return;
  }
  Login(qq, password, code);
}

void LoginDialog::ReportUnanswered(const std::optional<HostFailure>& failure) {
  if (!failure) return;
  const QString where = QString::fromStdString(failure->where);
  // The status bar's panel has room for the host alone.
  emit ServiceUnanswered(
      QString("[系统]登录服务器%1没有应答（hosts.json的%2）：%3。")
          .arg(where, QString::fromStdString(failure->key), QString::fromStdString(failure->cause)),
      QString("登录服务器无应答：%1").arg(QUrl(where).authority()));
}

void LoginDialog::Refuse(const QString& text, QWidget* focus) {
  QMessageBox* box = OpenMessage(this, kCaptionNotice, text);
  connect(box, &QMessageBox::finished, focus, [focus] { focus->setFocus(); });
  focus->setFocus();
}

void LoginDialog::Login(const std::string& qq, const std::string& password,
                        const std::string& code) {
  loggingIn_ = true;
  loginButton_->setEnabled(false);
  loginButton_->setText("登录中..");
  auto service = service_;
  RunOnWorker<LoginService::LoginOutcome>(
      this, [service, qq, password, code] { return service->Login(qq, password, code); },
      [this, qq, password](const LoginService::LoginOutcome& outcome) {
        loggingIn_ = false;
        loginButton_->setEnabled(true);
        loginButton_->setText("登录");
        OnLoginAnswer(qq, password, outcome);
      });
}

void LoginDialog::OnLoginAnswer(const std::string& qq, const std::string& password,
                                const LoginService::LoginOutcome& outcome) {
  if (!outcome.result.ok) {
    ReportUnanswered(outcome.result.unanswered);
    if (!outcome.result.message.empty())
      OpenMessage(this, kCaptionNotice, QString::fromStdString(outcome.result.message));
    emit LoginFailed();
    return;
  }
  try {
    service_->SaveAccount(qq, rememberQqCheck_->isChecked(), rememberPasswordCheck_->isChecked(),
                          password);
  } catch (const std::exception& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
    emit LoginFailed();
    return;
  }
  cookie_ = outcome.cookie;
  accept();
}

}  // namespace vandri::app
