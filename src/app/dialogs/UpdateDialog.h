#pragma once

#include <QDialog>

#include "core/update/UpdateManifest.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vandri::app {

struct AppContext;
class WebPane;

// The update dialog "软件更新": the published version, the maker's notes, and the download of
// the published file into the program's folder. However it closes, the program ends after it.
class UpdateDialog : public QDialog {
  Q_OBJECT
 public:
  UpdateDialog(AppContext& context, const UpdateManifest& manifest, QWidget* parent);

  QLabel* SoftVersion() const { return SoftVersion_; }
  QLabel* NewVersion() const { return NewVersion_; }
  QLabel* DownLabel() const { return DownLabel_; }
  QProgressBar* DownProgress() const { return DownProgress_; }
  QPushButton* ButtonDown() const { return ButtonDown_; }
  QPushButton* ButtonCancel() const { return ButtonCancel_; }
  WebPane* UpdateWeb() const { return UpdateWeb_; }
  bool IsDownloading() const { return downloading_; }

  void reject() override;

 private:
  void ButtonDownClick();
  void HTTPWork(qint64 received, qint64 expected);
  void Downloaded(const std::optional<std::string>& error);

  AppContext& context_;
  std::string downloadUrl_;
  std::string localName_;
  bool downloading_ = false;
  QLabel* SoftVersion_;
  QLabel* NewVersion_;
  WebPane* UpdateWeb_;
  QLabel* DownLabel_;
  QProgressBar* DownProgress_;
  QPushButton* ButtonDown_;
  QPushButton* ButtonCancel_;
};

}  // namespace vandri::app
