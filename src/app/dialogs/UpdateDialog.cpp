#include "app/dialogs/UpdateDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "app/dialogs/MessageBoxes.h"
#include "app/main/AppContext.h"
#include "app/main/DownloadJob.h"
#include "app/widgets/WebPane.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {

UpdateDialog::UpdateDialog(AppContext& context, const UpdateManifest& manifest, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      downloadUrl_(DownloadUrl(context.hosts, manifest.fileUrl)),
      localName_(manifest.localName),
      currentVersion_(new QLabel(QString::fromUtf8(kCurrentVersion))),
      newVersion_(new QLabel(QString::fromStdString(manifest.fileVer))),
      notesPane_(new WebPane),
      downloadLabel_(new QLabel("软件下载进度：")),
      downloadProgress_(new QProgressBar),
      downloadButton_(new QPushButton("下载")),
      cancelButton_(new QPushButton("取消")) {
  setObjectName("UpdateDialog");
  setWindowTitle("软件更新");
  setFixedSize(400, 300);
  currentVersion_->setObjectName("SoftVersion");
  newVersion_->setObjectName("NewVersion");
  notesPane_->setObjectName("UpdateWeb");
  downloadProgress_->setObjectName("DownProgress");
  downloadButton_->setObjectName("ButtonDown");
  cancelButton_->setObjectName("ButtonCancel");

  auto* info = new QGroupBox("软件信息");
  auto* versions = new QFormLayout;
  versions->addRow("当前版本：", currentVersion_);
  versions->addRow("最新版本：", newVersion_);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addLayout(versions);
  infoLayout->addWidget(notesPane_, 1);

  auto* progress = new QHBoxLayout;
  progress->addWidget(downloadLabel_);
  progress->addWidget(downloadProgress_, 1);
  downloadLabel_->hide();
  downloadProgress_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(downloadButton_);
  buttons->addWidget(cancelButton_);
  downloadButton_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info, 1);
  layout->addLayout(progress);
  layout->addLayout(buttons);

  connect(downloadButton_, &QPushButton::clicked, this, &UpdateDialog::OnDownloadClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &UpdateDialog::reject);
  notesPane_->Open(UpdatePageUrl(context.hosts), &context.closing);
}

// A running download is not abandoned by Esc: it ends with its own message.
void UpdateDialog::reject() {
  if (!downloading_) QDialog::reject();
}

void UpdateDialog::OnDownloadClicked() {
  downloading_ = true;
  downloadButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  HTTPWork(0, 0);
  StartDownload(
      this, downloadUrl_, context_.programFolder / localName_, &context_.closing,
      [this](qint64 received, qint64 expected) { HTTPWork(received, expected); },
      [this](const std::optional<std::string>& error) { Downloaded(error); });
}

void UpdateDialog::HTTPWork(qint64 received, qint64 expected) {
  downloadLabel_->show();
  downloadProgress_->show();
  // Qt's bar takes int; a size it cannot hold is shown in kilobytes.
  const int scale = expected > std::numeric_limits<int>::max() ? 1024 : 1;
  downloadProgress_->setRange(0, static_cast<int>(expected / scale));
  downloadProgress_->setValue(static_cast<int>(received / scale));
}

// Success is told only for a file that arrived whole and took its name.
void UpdateDialog::Downloaded(const std::optional<std::string>& error) {
  downloading_ = false;
  QMessageBox* box = OpenMessage(
      this, kCaptionNotice,
      error ? "QQVandri提示:软件更新源错误，请稍候再试。" : "QQVandri提示:软件更新成功。");
  const int result = error ? Rejected : Accepted;
  connect(box, &QMessageBox::finished, this, [this, result] { done(result); });
}

}  // namespace vandri::app
