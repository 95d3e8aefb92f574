#pragma once

#include <QList>
#include <QPointF>
#include <optional>
#include <utility>

#include "core/session/BeijingTime.h"

namespace vandri::app {

// A moment on the statistics' time axis, which shows times on the computer's clock: the player
// thinks in Beijing time, so a point goes where its Beijing wall-clock reading falls on the
// computer's.
qint64 ChartTime(BeijingTime time);

// The same for the many moments of one span of time, looking the computer's offset from UTC up
// once where no change of summer time falls in the span.
class ChartClock {
 public:
  ChartClock(BeijingTime from, BeijingTime to);
  qint64 operator()(BeijingTime time) const;

 private:
  std::optional<qint64> offsetMs_;  // the same over the whole span
};

// A line of the value chart: its points in time order, x on the chart's clock.
struct ChartLine {
  QList<QPointF> points;
  // The lowest and the highest value it holds.
  std::optional<std::pair<double, double>> range;

  void Append(QPointF point);
  // Keeps what `Thinned` keeps.
  void Thin(double from, double to, int columns);
};

// `points` (in time order) with no more than what `columns` equal slices of the time from
// `from` to `to` can show: in each slice its lowest and its highest point, in the order they
// came, so that no peak and no dip is lost; the last point stays as it is. A slice is narrower
// than a pixel where `columns` is at least the chart's width. Points before `from` are dropped.
QList<QPointF> Thinned(const QList<QPointF>& points, double from, double to, int columns);

}  // namespace vandri::app
