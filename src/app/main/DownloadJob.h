#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vandri::app {

// What a download came to: the file it wrote, or why it failed.
struct DownloadResult {
  std::filesystem::path file;
  std::optional<std::string> error;
};

// Downloads `url` on a worker into `target`, or beside it under a numbered name when a file
// of that name is there (DownloadFile). `progress` gets the bytes received and expected on the
// GUI thread while the body arrives; `done` gets the outcome. Neither runs once `owner` is gone.
void StartDownload(QObject* owner, std::string url, std::filesystem::path target,
                   const std::atomic<bool>* abort,
                   std::function<void(qint64 received, qint64 expected)> progress,
                   std::function<void(const DownloadResult& result)> done);

// The lines under a download's messages: where it goes, and where it went (saying so when the
// name was taken by a file that stays as it was).
QString DownloadFolderText(const std::filesystem::path& folder);
QString SavedAsText(const DownloadResult& result, const std::filesystem::path& target);

}  // namespace vandri::app
