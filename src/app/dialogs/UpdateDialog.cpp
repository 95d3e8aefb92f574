#include "app/dialogs/UpdateDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "app/main/AppContext.h"
#include "app/main/DownloadJob.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/widgets/WebPane.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {

UpdateDialog::UpdateDialog(AppContext& context, const UpdateManifest& manifest, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      downloadUrl_(DownloadUrl(context.hosts, manifest.fileUrl)),
      localName_(manifest.localName),
      SoftVersion_(new QLabel(QString::fromUtf8(kCurrentVersion))),
      NewVersion_(new QLabel(QString::fromStdString(manifest.fileVer))),
      UpdateWeb_(new WebPane),
      DownLabel_(new QLabel("软件下载进度：")),
      DownProgress_(new QProgressBar),
      ButtonDown_(new QPushButton("下载")),
      ButtonCancel_(new QPushButton("取消")) {
  setObjectName("UpdateDialog");
  setWindowTitle("软件更新");
  setFixedSize(400, 300);
  SoftVersion_->setObjectName("SoftVersion");
  NewVersion_->setObjectName("NewVersion");
  UpdateWeb_->setObjectName("UpdateWeb");
  DownProgress_->setObjectName("DownProgress");
  ButtonDown_->setObjectName("ButtonDown");
  ButtonCancel_->setObjectName("ButtonCancel");

  auto* info = new QGroupBox("软件信息");
  auto* versions = new QFormLayout;
  versions->addRow("当前版本：", SoftVersion_);
  versions->addRow("最新版本：", NewVersion_);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addLayout(versions);
  infoLayout->addWidget(UpdateWeb_, 1);

  auto* progress = new QHBoxLayout;
  progress->addWidget(DownLabel_);
  progress->addWidget(DownProgress_, 1);
  DownLabel_->hide();
  DownProgress_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonDown_);
  buttons->addWidget(ButtonCancel_);
  ButtonDown_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info, 1);
  layout->addLayout(progress);
  layout->addLayout(buttons);

  connect(ButtonDown_, &QPushButton::clicked, this, &UpdateDialog::ButtonDownClick);
  connect(ButtonCancel_, &QPushButton::clicked, this, &UpdateDialog::reject);
  UpdateWeb_->Open(UpdatePageUrl(context.hosts), &context.closing);
}

// A running download is not abandoned by Esc: it ends with its own message.
void UpdateDialog::reject() {
  if (!downloading_) QDialog::reject();
}

void UpdateDialog::ButtonDownClick() {
  downloading_ = true;
  ButtonDown_->setEnabled(false);
  ButtonCancel_->setEnabled(false);
  HTTPWork(0, 0);
  StartDownload(
      this, downloadUrl_, context_.programFolder / localName_, &context_.closing,
      [this](qint64 received, qint64 expected) { HTTPWork(received, expected); },
      [this](const std::optional<std::string>& error) { Downloaded(error); });
}

void UpdateDialog::HTTPWork(qint64 received, qint64 expected) {
  DownLabel_->show();
  DownProgress_->show();
  // Qt's bar takes int; a size it cannot hold is shown in kilobytes.
  const int scale = expected > std::numeric_limits<int>::max() ? 1024 : 1;
  DownProgress_->setRange(0, static_cast<int>(expected / scale));
  DownProgress_->setValue(static_cast<int>(received / scale));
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
