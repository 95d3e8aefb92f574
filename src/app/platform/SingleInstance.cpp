#include "app/platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace vandri::app {
namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
// The first program listens a moment after it took the lock; a start in between waits for it.
constexpr int kReachFirstMs = 1500;
constexpr int kRetryMs = 50;

QString LockPath(const std::filesystem::path& dataFolder) {
  return QString::fromStdString((dataFolder / "vandri.lock").string());
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder, QObject* parent)
    : QObject(parent), lock_(LockPath(dataFolder)) {
  // The lock is held for the program's whole run: it must never count as stale by its age, only
  // when its owner is gone.
  lock_.setStaleLockTime(0);
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  const QString name = SocketName(dataFolder);
  // A folder where no lock can be made at all (read-only, say) guards nothing, and the
  // program runs as before.
  first_ = lock_.tryLock(0) || lock_.error() != QLockFile::LockFailedError;
  // Made under the umask like any file of Qt's; everything in the data folder is the user's.
  if (lock_.isLocked()) {
    QFile::setPermissions(LockPath(dataFolder), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  if (first_) {
    Listen(name);
  } else {
    AskFirstToRaise(name);
  }
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(dataFolder, ec);
  if (ec) canonical = std::filesystem::absolute(dataFolder).lexically_normal();
  std::string text = canonical.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
  return "vandri-" + QString::fromLatin1(digest.toHex().left(24));
}

void SingleInstance::Listen(const QString& name) {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left by a program that crashed: the lock says its owner is gone.
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) return;  // the program still runs; later starts just end
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        while (peer->canReadLine()) {
          if (peer->readLine() == kRaise) emit RaiseRequested();
        }
      });
    }
  });
}

void SingleInstance::AskFirstToRaise(const QString& name) {
  QDeadlineTimer deadline(kReachFirstMs);
  QLocalSocket socket;
  while (true) {
    socket.connectToServer(name);
    if (socket.waitForConnected(kRetryMs)) break;
    if (deadline.hasExpired()) return;
    QThread::msleep(kRetryMs);
  }
  socket.write(kRaise);
  socket.waitForBytesWritten(kReachFirstMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kRetryMs);
}

}  // namespace vandri::app
