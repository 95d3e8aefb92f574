#pragma once

#include <QObject>

namespace vandri::app {

// Carries a transfer's progress from the worker that runs it to the GUI thread. It lives on the
// GUI thread; Post may be called from any thread while the caller keeps the relay alive.
class ProgressRelay : public QObject {
  Q_OBJECT
 public:
  void Post(qint64 received, qint64 expected);

 signals:
  void Progress(qint64 received, qint64 expected);
};

}  // namespace vandri::app
