#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSoundEffect;

namespace vandri::app {

// The alert sound: a ".wav" file played through Qt Multimedia without waiting for it. A file that
// cannot be played is left alone with one log line; the next request tries again.
class SoundPlayer : public QObject {
  Q_OBJECT
 public:
  explicit SoundPlayer(std::function<void(const QString&)> log, QObject* parent = nullptr);

  // Starts the sound of `path` (an empty path plays nothing); returns at once.
  void Play(const QString& path);

 signals:
  // The file of `path` could not be played (after its log line).
  void Failed(const QString& path);

 private:
  void OnStatus();
  void Fail(const QString& path);

  std::function<void(const QString&)> log_;
  QSoundEffect* effect_;
  bool waiting_ = false;  // a requested sound is loading
};

}  // namespace vandri::app
