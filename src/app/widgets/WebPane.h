#pragma once

#include <QTextBrowser>
#include <atomic>
#include <string>

namespace vandri::app {

// A borderless page of the maker's (the advert, the update notes). The page is fetched on a
// worker and shown as rich text: no script runs, links open nothing, and a page that cannot be
// fetched leaves the pane empty.
class WebPane : public QTextBrowser {
  Q_OBJECT
 public:
  explicit WebPane(QWidget* parent = nullptr);

  void Open(const std::string& url, const std::atomic<bool>* abort);
  bool IsLoading() const { return loading_; }

 signals:
  void Loaded(bool ok);

 protected:
  // Nothing the page names is loaded from disk or the network.
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  bool loading_ = false;
};

}  // namespace vandri::app
