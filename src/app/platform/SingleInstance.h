#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

class QLocalServer;

namespace vandri::app {

// One program per data folder. The first start takes a lock file in the folder and listens on
// a local socket named after the folder's canonical path; a later start on the same folder
// finds the lock held, asks the first one to come to the front and ends. A program that
// crashed leaves a lock whose owner is gone, which the next start takes over.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this program holds the folder; false when another one does (it has been asked
  // to come to the front, as far as it could be reached).
  bool IsFirst() const { return first_; }

  // The socket's name for a folder: the same for every spelling of one folder.
  static QString SocketName(const std::filesystem::path& dataFolder);

 signals:
  // A later start on this folder asked for the window.
  void RaiseRequested();

 private:
  void Listen(const QString& name);
  static void AskFirstToRaise(const QString& name);

  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
  bool first_ = false;
};

}  // namespace vandri::app
