/*
 * Offers the sibling product through a chain of callbacks: Offer fetches the manifest, OnManifest
 * asks whether to download, and Download saves the file into the download folder. Every path ends
 * either in End or in the "No" answer, and both clear busy_ and emit Ended. Until then, busy_
 * makes further calls to Offer do nothing.
 */
#include "app/dialogs/FarmOffer.h"

#include <QWidget>

#include "app/dialogs/MessageBoxes.h"
#include "app/main/AppContext.h"
#include "app/main/DownloadJob.h"
#include "app/main/UpdateCheck.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {

FarmOffer::FarmOffer(AppContext& context, QWidget* window)
    : QObject(window), context_(context), window_(window) {}

void FarmOffer::Offer() {
  // A second request while an offer is running is ignored.
  if (busy_) return;
  busy_ = true;
  FetchFarmManifest(this, context_, [this](const ManifestOutcome<FarmManifest>& outcome) {
    if (!outcome.manifest) {
      End(kCaptionNotice, "QQVandri提示您：获取软件源失败。");
      return;
    }
    OnManifest(*outcome.manifest);
  });
}

void FarmOffer::OnManifest(const FarmManifest& manifest) {
  if (!manifest.IsReleased()) {
    End(kCaptionNotice, "QQVandri提醒您：QQ农牧Vandri正在开发中。");
    return;
  }
  QMessageBox* ask = OpenQuestion(
      window_, kCaptionNotice,
      "QQ农牧Vandri当前版本为:" + QString::fromStdString(manifest.fileVer) + ",您确定要下载吗？",
      DownloadFolderText(context_.DownloadFolder()));
  // The manifest is captured by value because this handler runs after OnManifest has returned.
  connect(ask, &QMessageBox::finished, this, [this, manifest](int answer) {
    if (answer == QMessageBox::Yes) {
      Download(manifest);
    } else {
      busy_ = false;
      emit Ended();
    }
  });
}

void FarmOffer::Download(const FarmManifest& manifest) {
  const std::filesystem::path target = context_.DownloadFolder() / manifest.localName;
  StartDownload(
      this, DownloadUrl(context_.hosts, manifest.fileUrl), target, &context_.closing,
      [](qint64, qint64) {},
      [this, target](const DownloadResult& result) {
        if (result.error) {
          End(kCaptionNotice, "QQ农牧Vandri提醒您：QQ农牧Vandri源文件不存在。");
        } else {
          End(kCaptionFriendly, "QQ农牧Vandri提醒你：QQ农牧Vandri下载完毕",
              SavedAsText(result, target));
        }
      });
}

// The message opens without waiting, and the offer counts as ended at once.
void FarmOffer::End(const QString& caption, const QString& text, const QString& more) {
  OpenMessage(window_, caption, text, QMessageBox::Information, more);
  busy_ = false;
  emit Ended();
}

}  // namespace vandri::app
