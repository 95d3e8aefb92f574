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

  QLabel* CurrentVersion() const { return currentVersion_; }
  LinkLabel* Email() const { return email_; }
  LinkLabel* Website() const { return website_; }

 private:
  QLabel* currentVersion_;
  LinkLabel* email_;
  LinkLabel* website_;
};

}  // namespace vandri::app
