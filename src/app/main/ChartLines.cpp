/*
 * Places Beijing moments on the chart's local-clock axis and cuts a value line down to what one
 * chart width can show. ChartClock looks up the computer's UTC offset once for a span when both
 * ends agree. ChartLine keeps its points with a running range. Thin replaces the points with what
 * Thinned keeps and rebuilds the range from them.
 */
#include "app/main/ChartLines.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

namespace vandri::app {
namespace {

qint64 ComputerOffsetMs(std::int64_t unixMs) {
  // The computer's offset from UTC at that moment, in milliseconds, so summer time is included.
  return static_cast<qint64>(QDateTime::fromMSecsSinceEpoch(unixMs).offsetFromUtc()) * 1000;
}

}  // namespace

qint64 ChartTime(BeijingTime time) {
  // Adding the computer's offset to the result gives back Beijing's reading of `time`, so the
  // point lands where that wall-clock time sits on the local axis.
  return time.unixMs + kBeijingOffsetSeconds * 1000 - ComputerOffsetMs(time.unixMs);
}

// A span of days holds at most one change of summer time, and then its ends differ.
ChartClock::ChartClock(BeijingTime from, BeijingTime to) {
  const qint64 first = ComputerOffsetMs(from.unixMs);
  // When the two ends' offsets differ, the cache stays empty and operator() falls back to
  // ChartTime for each moment.
  if (ComputerOffsetMs(to.unixMs) == first) offsetMs_ = first;
}

qint64 ChartClock::operator()(BeijingTime time) const {
  return offsetMs_ ? time.unixMs + kBeijingOffsetSeconds * 1000 - *offsetMs_ : ChartTime(time);
}

void ChartLine::Append(QPointF point) {
  points.append(point);
  // The first point sets both ends of the range; each later point can only widen it.
  range = range ? std::pair{std::min(range->first, point.y()), std::max(range->second, point.y())}
                : std::pair{point.y(), point.y()};
}

void ChartLine::Thin(double from, double to, int columns) {
  // exchange empties the line before it is refilled, so Append rebuilds the range from the kept
  // points alone.
  const QList<QPointF> all = std::exchange(points, {});
  range.reset();
  for (const QPointF& point : Thinned(all, from, to, columns)) Append(point);
}

QList<QPointF> Thinned(const QList<QPointF>& points, double from, double to, int columns) {
  columns = std::max(1, columns);
  // The span is at least 1 so each slice stays positive when `to` is not past `from`. Example:
  // from 0, to 10 and 2 columns give slices of 5. Take points at x 1, 2, 3, 6 with y 5, 1, 9, 4.
  // The first slice keeps x 2 and x 3, its low and high in index order. The second slice keeps x
  // 6, which is also the last point, so the final check adds nothing.
  const double slice = std::max(1.0, to - from) / columns;
  QList<QPointF> kept;
  kept.reserve(std::min<qsizetype>(points.size(), 2 * static_cast<qsizetype>(columns) + 1));
  // The slice under way, and where its lowest and its highest point are.
  qsizetype at = -1, low = -1, high = -1;
  const auto keep = [&] {
    if (low < 0) return;
    kept.append(points[std::min(low, high)]);
    if (low != high) kept.append(points[std::max(low, high)]);
  };
  for (qsizetype i = 0; i < points.size(); ++i) {
    const QPointF& point = points[i];
    if (point.x() < from) continue;
    // Points at or past `to` are clamped into the last slice.
    const auto column =
        std::min<qsizetype>(columns - 1, static_cast<qsizetype>((point.x() - from) / slice));
    if (column != at) {
      keep();
      at = column;
      low = high = i;
      continue;
    }
    if (point.y() < points[low].y()) low = i;
    if (point.y() > points[high].y()) high = i;
  }
  keep();
  // Adds the last point when its slice kept others instead, unless it lies before `from`.
  if (!kept.isEmpty() && points.back().x() >= from && kept.back() != points.back()) {
    kept.append(points.back());
  }
  return kept;
}

}  // namespace vandri::app
