#pragma once

#include <QDialog>

#include "app/main/DownloadJob.h"
#include "core/update/UpdateManifest.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vandri::app {

struct AppContext;
class WebPane;

// The update dialog "软件更新": the published version, the maker's notes, and the download of
// the published file into the data folder's downloads. However it closes, the program ends after
// it.
class UpdateDialog : public QDialog {
  Q_OBJECT
 public:
  UpdateDialog(AppContext& context, const UpdateManifest& manifest, QWidget* parent);

  QLabel* CurrentVersion() const { return currentVersion_; }
  QLabel* NewVersionLabel() const { return newVersion_; }
  QLabel* DownloadLabel() const { return downloadLabel_; }
  QLabel* DownloadFolderLabel() const { return downloadFolder_; }
  QProgressBar* DownloadProgress() const { return downloadProgress_; }
  QPushButton* DownloadButton() const { return downloadButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  WebPane* NotesPane() const { return notesPane_; }
  bool IsDownloading() const { return downloading_; }

  void reject() override;

 private:
  void OnDownloadClicked();
  void HTTPWork(qint64 received, qint64 expected);
  void Downloaded(const DownloadResult& result);

  AppContext& context_;
  std::string downloadUrl_;
  std::string localName_;
  bool downloading_ = false;
  QLabel* currentVersion_;
  QLabel* newVersion_;
  WebPane* notesPane_;
  QLabel* downloadLabel_;
  QLabel* downloadFolder_;
  QProgressBar* downloadProgress_;
  QPushButton* downloadButton_;
  QPushButton* cancelButton_;
};

}  // namespace vandri::app
