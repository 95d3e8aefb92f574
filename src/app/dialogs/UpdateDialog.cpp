/*
 * Shows the current and published versions with the maker's notes in a web pane, and downloads the
 * published file into the context's download folder. The download button calls StartDownload,
 * which reports progress to HTTPWork and the end to Downloaded. downloading_ is set between those
 * two calls, so Esc cannot close the dialog in that time. Downloaded opens a message and closes
 * the dialog, as Accepted or Rejected, only once that message is dismissed.
 */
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
#include "app/widgets/WebPane.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {

// The download address is worked out once here from the context's hosts and the manifest's file
// URL, and is kept as a string for the click.
UpdateDialog::UpdateDialog(AppContext& context, const UpdateManifest& manifest, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      downloadUrl_(DownloadUrl(context.hosts, manifest.fileUrl)),
      localName_(manifest.localName),
      currentVersion_(new QLabel(QString::fromUtf8(kCurrentVersion))),
      newVersion_(new QLabel(QString::fromStdString(manifest.fileVer))),
      notesPane_(new WebPane),
      downloadLabel_(new QLabel("软件下载进度：")),
      downloadFolder_(new QLabel),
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
  downloadFolder_->setObjectName("DownloadFolder");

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
  // The progress row stays hidden until the first HTTPWork call, which comes at the click.
  downloadLabel_->hide();
  downloadProgress_->hide();

  // A folder too long for the fixed width loses its middle; the tip holds it whole.
  const QString folder = DownloadFolderText(context.DownloadFolder());
  // 370 px leaves room for the layout margins inside the 400 px fixed width.
  downloadFolder_->setText(fontMetrics().elidedText(folder, Qt::ElideMiddle, 370));
  downloadFolder_->setToolTip(folder);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(downloadButton_);
  buttons->addWidget(cancelButton_);
  downloadButton_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info, 1);
  layout->addLayout(progress);
  layout->addWidget(downloadFolder_);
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
  // Neither button is enabled again, so the only way out after the click is the message opened by
  // Downloaded.
  downloadButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  // HTTPWork(0, 0) shows the row at once with a range of 0..0, which QProgressBar draws as a busy
  // bar until a size is known.
  HTTPWork(0, 0);
  StartDownload(
      this, downloadUrl_, context_.DownloadFolder() / localName_, &context_.closing,
      [this](qint64 received, qint64 expected) { HTTPWork(received, expected); },
      [this](const DownloadResult& result) { Downloaded(result); });
}

void UpdateDialog::HTTPWork(qint64 received, qint64 expected) {
  downloadLabel_->show();
  downloadProgress_->show();
  // Qt's bar takes int; a size it cannot hold is shown in kilobytes.
  const int scale = expected > std::numeric_limits<int>::max() ? 1024 : 1;
  downloadProgress_->setRange(0, static_cast<int>(expected / scale));
  downloadProgress_->setValue(static_cast<int>(received / scale));
}

// Success is told only for a file that arrived whole and took its name, which the message
// gives.
void UpdateDialog::Downloaded(const DownloadResult& result) {
  downloading_ = false;
  QMessageBox* box =
      result.error ? OpenMessage(this, kCaptionNotice, "QQVandri提示:软件更新源错误，请稍候再试。")
                   : OpenMessage(this, kCaptionNotice, "QQVandri提示:软件更新成功。",
                                 QMessageBox::Information,
                                 SavedAsText(result, context_.DownloadFolder() / localName_));
  const int outcome = result.error ? Rejected : Accepted;
  // done() runs from the message's finished signal, so the dialog stays under the message and
  // closes once the message is dismissed. done() does not go through the reject override, and
  // downloading_ is already false here.
  connect(box, &QMessageBox::finished, this, [this, outcome] { done(outcome); });
}

}  // namespace vandri::app
