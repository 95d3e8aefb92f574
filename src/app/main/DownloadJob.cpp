#include "app/main/DownloadJob.h"

#include <QCoreApplication>
#include <memory>

#include "app/main/ProgressRelay.h"
#include "app/main/Worker.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {

void StartDownload(QObject* owner, std::string url, std::filesystem::path target,
                   const std::atomic<bool>* abort,
                   std::function<void(qint64 received, qint64 expected)> progress,
                   std::function<void(const DownloadResult& result)> done) {
  // The worker holds the relay until it ends, so a queued progress call always has a live
  // receiver; the last holder hands it back to the GUI thread for deletion, queued behind the
  // progress calls. (deleteLater could overtake them: a wait that sends only the deferred
  // deletions would drop the last progress.)
  std::shared_ptr<ProgressRelay> relay(new ProgressRelay, [](ProgressRelay* r) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [r] { delete r; }, Qt::QueuedConnection);
  });
  QObject::connect(relay.get(), &ProgressRelay::Progress, owner, std::move(progress));
  RunOnWorker<DownloadResult>(
      owner,
      [url = std::move(url), target = std::move(target), abort, relay]() -> DownloadResult {
        std::int64_t posted = -1;
        std::int64_t postedExpected = -1;
        const auto onProgress = [&](std::int64_t received, std::int64_t expected) {
          // libcurl also calls while nothing arrives
          if (received == posted && expected == postedExpected) return;
          posted = received;
          postedExpected = expected;
          relay->Post(received, expected);
        };
        try {
          const std::filesystem::path file = DownloadFile(url, target, onProgress, abort);
          // libcurl need not report the last bytes, nor the size it expected, before the
          // transfer ends: the bar shows the whole file before the outcome, which is queued
          // after this.
          std::error_code ec;
          const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
          if (!ec && (size != posted || size != postedExpected)) relay->Post(size, size);
          return {file, std::nullopt};
        } catch (const std::exception& e) {
          return {{}, std::string(e.what())};
        }
      },
      std::move(done));
}

QString DownloadFolderText(const std::filesystem::path& folder) {
  return "下载位置：" + QString::fromStdString(folder.string());
}

QString SavedAsText(const DownloadResult& result, const std::filesystem::path& target) {
  QString text = "文件已保存为：" + QString::fromStdString(result.file.string());
  if (result.file != target) {
    text += "\n（" + QString::fromStdString(target.filename().string()) + "已存在，原文件未改动）";
  }
  return text;
}

}  // namespace vandri::app
