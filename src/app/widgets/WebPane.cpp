/*
 * A QTextBrowser that fetches a page with FetchMakerFile, with a ten-second limit and the caller's
 * abort flag, through RunOnWorker, then shows it as HTML. loading_ is true from Open until the
 * result callback runs. loadResource answers nothing, so resources the page names stay blank.
 */
#include "app/widgets/WebPane.h"

#include <optional>

#include "app/main/Worker.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {

WebPane::WebPane(QWidget* parent) : QTextBrowser(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContextMenuPolicy(Qt::NoContextMenu);
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

void WebPane::Open(const std::string& url, const std::atomic<bool>* abort) {
  loading_ = true;
  // The first callback turns any exception into nullopt. The second clears loading_, shows the
  // page and reports through Loaded whether one came.
  RunOnWorker<std::optional<std::string>>(
      this,
      [url, abort]() -> std::optional<std::string> {
        try {
          return FetchMakerFile(url, MakerFetchOptions{std::chrono::seconds(10), abort});
        } catch (const std::exception&) {
          return std::nullopt;  // the page is an advert: its failure is no one's concern
        }
      },
      [this](const std::optional<std::string>& page) {
        loading_ = false;
        // setHtml runs only on success; a failed fetch changes nothing shown.
        if (page) setHtml(QString::fromStdString(*page));
        emit Loaded(page.has_value());
      });
}

QVariant WebPane::loadResource(int, const QUrl&) {
  return {};
}

}  // namespace vandri::app
