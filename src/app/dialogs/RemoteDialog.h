#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/remote/RemoteSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace vandri::app {

class SecretEdit;

// "远程提醒": edits remote.json of the data folder, the first channel of each kind and the
// answer page. Channels beyond the first of a kind (written into the file by hand) are kept as
// they are. "发送测试" sends a test notice with what the form holds now, off the GUI thread.
class RemoteDialog : public QDialog {
  Q_OBJECT
 public:
  // Sends a test notice and answers the lines of the channels that failed; runs on a worker.
  // Empty: over the network with the system's clock.
  using SendTrial = std::function<std::vector<std::string>(const RemoteSettings&)>;

  RemoteDialog(const std::filesystem::path& dataFolder, SendTrial sendTrial, QWidget* parent);

  // What the form holds now, as it would be saved.
  RemoteSettings Edited() const;

  QCheckBox* PageEnabled() const { return pageEnabled_; }
  QLineEdit* PageAddress() const { return pageAddress_; }
  QSpinBox* PagePort() const { return pagePort_; }
  QLineEdit* PageLinkHost() const { return pageLinkHost_; }
  QLineEdit* NtfyUrl() const { return ntfyUrl_; }
  SecretEdit* NtfyToken() const { return ntfyToken_; }
  QLineEdit* WebhookUrl() const { return webhookUrl_; }
  QPlainTextEdit* WebhookTemplate() const { return webhookTemplate_; }
  QLineEdit* SmtpUrl() const { return smtpUrl_; }
  QLineEdit* SmtpUser() const { return smtpUser_; }
  SecretEdit* SmtpPassword() const { return smtpPassword_; }
  QLineEdit* SmtpFrom() const { return smtpFrom_; }
  QLineEdit* SmtpTo() const { return smtpTo_; }
  QPushButton* TestButton() const { return testButton_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QLabel* Outcome() const { return outcome_; }

 signals:
  // remote.json was written: the remote side is to read it again.
  void Saved();
  // The test notice went out or failed; Outcome() says how.
  void TrialDone();

 private:
  void Show(const RemoteSettings& settings);
  void OnTestClicked();
  void OnOkClicked();

  RemoteSettingsFile file_;
  SendTrial sendTrial_;
  RemoteSettings loaded_;
  QCheckBox* pageEnabled_;
  QLineEdit* pageAddress_;
  QSpinBox* pagePort_;
  QLineEdit* pageLinkHost_;
  QLineEdit* ntfyUrl_;
  SecretEdit* ntfyToken_;
  QLineEdit* webhookUrl_;
  QPlainTextEdit* webhookTemplate_;
  QLineEdit* smtpUrl_;
  QLineEdit* smtpUser_;
  SecretEdit* smtpPassword_;
  QLineEdit* smtpFrom_;
  QLineEdit* smtpTo_;
  QPushButton* testButton_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QLabel* outcome_;
};

}  // namespace vandri::app
