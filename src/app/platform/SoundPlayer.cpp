/*
 * Plays sound files through a single QSoundEffect and reports those that cannot be played. Play
 * sets waiting_ and either loads a new source, which finishes in the background, or goes straight
 * to OnStatus. OnStatus plays the sound once it is Ready, or fails it on Error. Fail writes to the
 * optional log and emits Failed.
 */
#include "app/platform/SoundPlayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace vandri::app {

SoundPlayer::SoundPlayer(std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), log_(std::move(log)), effect_(new QSoundEffect(this)) {
  connect(effect_, &QSoundEffect::statusChanged, this, &SoundPlayer::OnStatus);
}

void SoundPlayer::Play(const QString& path) {
  // An empty path is ignored without logging and without emitting Failed.
  if (path.isEmpty()) return;
  const QUrl source = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  if (!QFileInfo(path).isFile()) {
    Fail(path);
    return;
  }
  waiting_ = true;
  // A source that is already loaded causes no status change, so OnStatus is called directly for
  // it.
  if (effect_->source() != source) {
    effect_->setSource(source);  // loads in the background; OnStatus plays it
    return;
  }
  OnStatus();
}

void SoundPlayer::OnStatus() {
  // Status changes that no Play is waiting for are ignored, including the one caused by clearing
  // the source below.
  if (!waiting_) return;
  switch (effect_->status()) {
    case QSoundEffect::Ready:
      waiting_ = false;
      effect_->play();
      break;
    case QSoundEffect::Error: {
      waiting_ = false;
      const QString path = effect_->source().toLocalFile();
      // Forget the broken source, so that asking again (a fixed file) loads it anew.
      effect_->setSource(QUrl());
      Fail(path);
      break;
    }
    case QSoundEffect::Null:
    case QSoundEffect::Loading:
      break;
  }
}

void SoundPlayer::Fail(const QString& path) {
  if (log_) log_(QStringLiteral("[系统]魔卡声音无法播放：") + path);
  emit Failed(path);
}

}  // namespace vandri::app
