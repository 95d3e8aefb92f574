#pragma once

#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vandri::app {

// Downloads `url` on a worker into `target` (through "<target>.part"). `progress` gets the bytes
// received and expected on the GUI thread while the body arrives; `done` gets nothing on success
// or the reason of the failure. Neither runs once `owner` is gone.
void StartDownload(QObject* owner, std::string url, std::filesystem::path target,
                   const std::atomic<bool>* abort,
                   std::function<void(qint64 received, qint64 expected)> progress,
                   std::function<void(const std::optional<std::string>& error)> done);

}  // namespace vandri::app
