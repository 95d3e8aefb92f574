/*
 * Post queues the Progress signal on the relay's own thread, where its slots then run.
 */
#include "app/main/ProgressRelay.h"

namespace vandri::app {

void ProgressRelay::Post(qint64 received, qint64 expected) {
  QMetaObject::invokeMethod(
      this, [this, received, expected] { emit Progress(received, expected); },
      Qt::QueuedConnection);
}

}  // namespace vandri::app
