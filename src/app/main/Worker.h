#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

namespace vandri::app {

// Runs `work` on a pooled worker thread and hands its result to `done` on the GUI thread as a
// queued signal. `done` never runs once `owner` is gone. `work` must not throw: it answers
// failures in its result, and it captures what it needs by value.
template <class Result, class Work, class Done>
void RunOnWorker(QObject* owner, Work work, Done done) {
  auto* watcher = new QFutureWatcher<Result>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                   [watcher, done = std::move(done)]() mutable {
                     done(watcher->result());
                     watcher->deleteLater();
                   });
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace vandri::app
