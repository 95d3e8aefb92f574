#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace vandri::app::test {

// The longest gap between two ticks of a 5 ms timer on the GUI thread, from its making on: what
// the player would feel as the window's freeze. Run a plain event loop meanwhile (QTest's own
// waiting sleeps between its turns and would be the stall). The window's tests and its benchmark
// share it, so that their figures mean the same.
class GuiStallProbe {
 public:
  GuiStallProbe() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { longest_ = std::max(longest_, sinceTick_.restart()); });
    sinceTick_.start();
    timer_.start();
  }
  qint64 Longest() const { return longest_; }

 private:
  QElapsedTimer sinceTick_;
  qint64 longest_ = 0;
  QTimer timer_;
};

}  // namespace vandri::app::test
