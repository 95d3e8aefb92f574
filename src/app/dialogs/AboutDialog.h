#pragma once

#include <QDialog>

#include "core/session/HostAddresses.h"

class QLabel;

namespace vandri::app {

class LinkLabel;

// The about box "软件版本": the program's name and version and how to reach its maker.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  using UrlOpener = std::function<void(const QUrl&)>;
  AboutDialog(const HostAddresses& maker, UrlOpener openUrl, QWidget* parent);

  QLabel* SoftVersion() const { return SoftVersion_; }
  LinkLabel* SoftEmail() const { return SoftEmail_; }
  LinkLabel* SoftWebSite() const { return SoftWebSite_; }

 private:
  QLabel* SoftVersion_;
  LinkLabel* SoftEmail_;
  LinkLabel* SoftWebSite_;
};

}  // namespace vandri::app
