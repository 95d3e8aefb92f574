/*
 * Edits the remote-notice settings held in one file: the answer page and the first ntfy, webhook
 * and mail channel. The constructor loads the file into loaded_, and Show fills the controls from
 * it. Edited builds a record from loaded_ with the controls laid over it, so list entries past the
 * first, and fields with no control, pass through unchanged. The test button sends that record
 * through sendTrial_ on a worker and reports the result in outcome_. OK saves it, and keeps the
 * dialog open when the save fails.
 */
#include "app/dialogs/RemoteDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/MessageBoxes.h"
#include "app/main/Worker.h"
#include "app/widgets/SecretEdit.h"
#include "core/remote/NoticeTrial.h"
#include "core/remote/WebhookChannel.h"
#include "core/session/Clock.h"

namespace vandri::app {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string Trimmed(const QLineEdit* edit) {
  return edit->text().trimmed().toStdString();
}

// "a@x.cn, b@y.cn" or one per blank: the addresses in order.
std::vector<std::string> Addresses(const QLineEdit* edit) {
  std::vector<std::string> out;
  for (const QString& part :
       edit->text().split(QRegularExpression("[,;，；\\s]+"), Qt::SkipEmptyParts)) {
    out.push_back(part.toStdString());
  }
  return out;
}

QString Joined(const std::vector<std::string>& addresses) {
  QStringList parts;
  for (const std::string& a : addresses) parts << Q(a);
  return parts.join(", ");
}

// The first entry of `list` becomes `entry`, or goes when `keep` is false; the rest stay.
template <class T>
void PutFirst(std::vector<T>& list, bool keep, T entry) {
  // Example: {A, B} with keep true becomes {entry, B}; with keep false it becomes {B}; an empty
  // list with keep false stays empty.
  if (!keep) {
    if (!list.empty()) list.erase(list.begin());
  } else if (list.empty()) {
    list.push_back(std::move(entry));
  } else {
    list.front() = std::move(entry);
  }
}

QLineEdit* Line(const char* name, const QString& placeholder = {}) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setPlaceholderText(placeholder);
  return edit;
}

}  // namespace

RemoteDialog::RemoteDialog(const std::filesystem::path& dataFolder, SendTrial sendTrial,
                           QWidget* parent)
    : QDialog(parent),
      file_(dataFolder),
      sendTrial_(sendTrial ? std::move(sendTrial) : SendTrial([](const RemoteSettings& settings) {
        // With no trial given, each test builds its own SystemClock where the trial runs, on the
        // worker, and hands it to SendTrialNotice.
        SystemClock clock;
        return SendTrialNotice(settings, clock);
      })),
      pageEnabled_(new QCheckBox("启用远程应答页面（在手机上回答验证码）")),
      pageAddress_(Line("PageAddress", "127.0.0.1")),
      pagePort_(new QSpinBox),
      pageLinkHost_(Line("PageLinkHost", "留空则用监听地址")),
      ntfyUrl_(Line("NtfyUrl", "https://ntfy.sh/我的主题")),
      ntfyToken_(new SecretEdit),
      webhookUrl_(Line("WebhookUrl", "https://...")),
      webhookTemplate_(new QPlainTextEdit),
      smtpUrl_(Line("SmtpUrl", "smtps://smtp.example.com:465")),
      smtpUser_(Line("SmtpUser")),
      smtpPassword_(new SecretEdit),
      smtpFrom_(Line("SmtpFrom", "me@example.com")),
      smtpTo_(Line("SmtpTo", "phone@example.com, ...")),
      testButton_(new QPushButton("发送测试")),
      okButton_(new QPushButton("确定")),
      cancelButton_(new QPushButton("取消")),
      outcome_(new QLabel) {
  setObjectName("RemoteDialog");
  setWindowTitle("远程提醒");
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumWidth(520);

  pageEnabled_->setObjectName("PageEnabled");
  pagePort_->setObjectName("PagePort");
  // Port 0 is shown as "自动" instead of a number, and Edited stores it as 0 like any other value.
  pagePort_->setRange(0, 65535);
  pagePort_->setSpecialValueText("自动");
  ntfyToken_->setObjectName("NtfyToken");
  webhookTemplate_->setObjectName("WebhookTemplate");
  webhookTemplate_->setFixedHeight(60);
  webhookTemplate_->setToolTip("可用的字段：{title} {text} {link} {account} {event}");
  smtpPassword_->setObjectName("SmtpPassword");
  testButton_->setObjectName("ButtonTest");
  // Only OK answers Enter: the test and cancel buttons are kept from becoming the default when
  // they take the focus.
  testButton_->setAutoDefault(false);
  okButton_->setObjectName("ButtonOK");
  okButton_->setDefault(true);
  cancelButton_->setObjectName("ButtonCancel");
  cancelButton_->setAutoDefault(false);
  outcome_->setObjectName("Outcome");
  outcome_->setWordWrap(true);

  auto* page = new QGroupBox("应答页面");
  auto* pageForm = new QFormLayout;
  pageForm->addRow(pageEnabled_);
  pageForm->addRow("监听地址：", pageAddress_);
  pageForm->addRow("端口：", pagePort_);
  pageForm->addRow("链接主机名：", pageLinkHost_);
  auto* pageNote = new QLabel("地址不是 127.0.0.1 时局域网内都能访问，提醒里的链接是唯一的钥匙。");
  pageNote->setWordWrap(true);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addLayout(pageForm);
  pageLayout->addWidget(pageNote);

  auto* ntfy = new QGroupBox("ntfy 推送");
  auto* ntfyForm = new QFormLayout(ntfy);
  ntfyForm->addRow("主题地址：", ntfyUrl_);
  ntfyForm->addRow("访问令牌：", ntfyToken_);

  auto* webhook = new QGroupBox("Webhook");
  auto* webhookForm = new QFormLayout(webhook);
  webhookForm->addRow("地址：", webhookUrl_);
  webhookForm->addRow("内容模板：", webhookTemplate_);

  auto* mail = new QGroupBox("邮件（SMTP）");
  auto* mailForm = new QFormLayout(mail);
  mailForm->addRow("服务器：", smtpUrl_);
  mailForm->addRow("用户名：", smtpUser_);
  mailForm->addRow("密码：", smtpPassword_);
  mailForm->addRow("发件人：", smtpFrom_);
  mailForm->addRow("收件人：", smtpTo_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(testButton_);
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page);
  layout->addWidget(ntfy);
  layout->addWidget(webhook);
  layout->addWidget(mail);
  layout->addWidget(outcome_);
  layout->addLayout(buttons);

  try {
    // When the read fails, loaded_ keeps the value it was constructed with, so the controls show
    // that value and a save writes it over the unreadable file, as the note says.
    loaded_ = file_.Load();
  } catch (const RemoteSettingsError& error) {
    outcome_->setText("remote.json 无法读取（" + Q(error.what()) +
                      "），保存时将以这里的设置替换它。");
  }
  Show(loaded_);
  connect(testButton_, &QPushButton::clicked, this, [this] { OnTestClicked(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { OnOkClicked(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void RemoteDialog::Show(const RemoteSettings& settings) {
  pageEnabled_->setChecked(settings.pageEnabled);
  pageAddress_->setText(Q(settings.page.address));
  pagePort_->setValue(settings.page.port);
  pageLinkHost_->setText(Q(settings.page.linkHost));
  // Only the first entry of each list is shown. A missing ntfy or mail entry shows empty fields; a
  // missing webhook shows the default template, so that field is not blank.
  const NtfySettings ntfy = settings.ntfy.empty() ? NtfySettings{} : settings.ntfy.front();
  ntfyUrl_->setText(Q(ntfy.url));
  ntfyToken_->SetStored(ntfy.accessToken);
  const WebhookSettings webhook = settings.webhooks.empty()
                                      ? WebhookSettings{"", WebhookChannel::kDefaultTemplate, {}}
                                      : settings.webhooks.front();
  webhookUrl_->setText(Q(webhook.url));
  webhookTemplate_->setPlainText(Q(webhook.bodyTemplate));
  const SmtpOptions mail = settings.mail.empty() ? SmtpOptions{} : settings.mail.front();
  smtpUrl_->setText(Q(mail.url));
  smtpUser_->setText(Q(mail.user));
  smtpPassword_->SetStored(mail.password);
  smtpFrom_->setText(Q(mail.from));
  smtpTo_->setText(Joined(mail.to));
}

RemoteSettings RemoteDialog::Edited() const {
  RemoteSettings settings = loaded_;
  settings.pageEnabled = pageEnabled_->isChecked();
  settings.page.address = Trimmed(pageAddress_);
  // A cleared address falls back to the AnswerPageOptions default, so the page is never saved with
  // an empty listen address; the link host may stay empty.
  if (settings.page.address.empty()) settings.page.address = AnswerPageOptions{}.address;
  settings.page.port = pagePort_->value();
  settings.page.linkHost = Trimmed(pageLinkHost_);

  // A blank topic address removes the first ntfy entry instead of saving one with an empty
  // address; a token alone does not keep it.
  PutFirst(settings.ntfy, !Trimmed(ntfyUrl_).empty(),
           NtfySettings{Trimmed(ntfyUrl_), ntfyToken_->Value()});

  // Starting from the loaded first webhook keeps whatever fields of it the dialog has no control
  // for.
  WebhookSettings webhook =
      settings.webhooks.empty() ? WebhookSettings{} : settings.webhooks.front();
  webhook.url = Trimmed(webhookUrl_);
  webhook.bodyTemplate = webhookTemplate_->toPlainText().toStdString();
  // An emptied template is saved as the default template, not as empty text.
  if (webhook.bodyTemplate.empty()) webhook.bodyTemplate = WebhookChannel::kDefaultTemplate;
  const bool hasWebhook = !webhook.url.empty();
  PutFirst(settings.webhooks, hasWebhook, std::move(webhook));

  SmtpOptions mail = settings.mail.empty() ? SmtpOptions{} : settings.mail.front();
  mail.url = Trimmed(smtpUrl_);
  mail.user = Trimmed(smtpUser_);
  mail.password = smtpPassword_->Value();
  mail.from = Trimmed(smtpFrom_);
  mail.to = Addresses(smtpTo_);
  // Only the server URL decides whether the mail entry is kept; a user, sender or recipients
  // without it are dropped with the entry.
  const bool hasMail = !mail.url.empty();
  PutFirst(settings.mail, hasMail, std::move(mail));
  return settings;
}

void RemoteDialog::OnTestClicked() {
  RemoteSettings settings = Edited();
  // When no channel is left after editing, nothing is sent, and TrialDone still fires so that
  // anything waiting on it sees the answer.
  if (!settings.HasChannels()) {
    outcome_->setText("没有设置任何提醒渠道。");
    emit TrialDone();
    return;
  }
  // The button stays disabled until the worker answers, so the dialog cannot start a second trial
  // while one is running.
  testButton_->setEnabled(false);
  outcome_->setText("正在发送测试提醒……");
  RunOnWorker<std::vector<std::string>>(
      this,
      [send = sendTrial_, settings = std::move(settings)]() -> std::vector<std::string> {
        // Any exception becomes a single failure line, so the callback always gets a list; an
        // empty list is reported as success.
        try {
          return send(settings);
        } catch (const std::exception& error) {
          return {std::string("[系统]远程提醒发送失败：") + error.what()};
        }
      },
      [this](const std::vector<std::string>& failures) {
        testButton_->setEnabled(true);
        QStringList lines;
        for (const std::string& line : failures) lines << Q(line);
        outcome_->setText(failures.empty() ? "测试提醒已发出，请查看手机。" : lines.join("\n"));
        emit TrialDone();
      });
}

// Every fault of the file or of its secrets' key is one error here: the dialog stays open with
// what was typed, and the program goes on.
void RemoteDialog::OnOkClicked() {
  std::string note;
  try {
    // Save returns a note for the user; an empty note means nothing further is shown.
    note = file_.Save(Edited());
  } catch (const RemoteSettingsError& error) {
    OpenMessage(this, kCaptionNotice, "远程提醒的设置未能保存：" + Q(error.what()));
    return;
  }
  emit Saved();
  // The note outlives the dialog, which deletes itself once closed.
  if (!note.empty()) OpenMessage(parentWidget(), kCaptionNotice, Q(note));
  accept();
}

}  // namespace vandri::app
