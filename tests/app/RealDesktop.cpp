/*
 * Drives and inspects the real X desktop for the window tests. Windows are found with xdotool by
 * the program's pid and an exact title, and input is sent through the same tool. Captions on
 * screen are located by matching a rendering of the text against a screenshot. IconifyDuty runs an
 * XCB thread that carries out iconify requests on a desktop that has no window manager to do it.
 */
#include "RealDesktop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <set>

namespace vandri::app::realinput {
namespace {

// xdotool matches titles as POSIX extended expressions, byte for byte.
QString Exactly(const QString& title) {
  // Each regex metacharacter is escaped, so "a.b" becomes "^a\\.b$" and matches only that exact
  // title.
  QString pattern = "^";
  for (const QChar c : title) {
    if (QStringLiteral(".[]()*+?{}|^$\\").contains(c)) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

std::optional<QRect> Geometry(const QString& id) {
  QProcess xdotool;
  xdotool.start("xdotool", {"getwindowgeometry", "--shell", id});
  // A window that closed or could not be queried in time yields nothing and drops out of Search's
  // results.
  if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0) return std::nullopt;
  int x = 0, y = 0, w = 0, h = 0;
  // Parses lines such as "X=10" and "WIDTH=300". A line that is missing leaves its value at 0.
  for (const QString& line : QString::fromUtf8(xdotool.readAllStandardOutput()).split('\n')) {
    const QString value = line.section('=', 1);
    if (line.startsWith("X=")) x = value.toInt();
    if (line.startsWith("Y=")) y = value.toInt();
    if (line.startsWith("WIDTH=")) w = value.toInt();
    if (line.startsWith("HEIGHT=")) h = value.toInt();
  }
  return QRect(x, y, w, h);
}

bool Dark(QRgb pixel) {
  return qGray(pixel) < 140;
}

// A caption as black-on-white bits, drawn at a fraction of a pixel to the right: the program
// places text at fractional positions too.
struct Stencil {
  int width = 0;
  int height = 0;
  int dark = 0;
  std::vector<uint8_t> bits;
};

Stencil Draw(const QString& caption, qreal shift) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  // The two extra columns leave room for a shift of up to 0.75 pixel without clipping.
  QImage image(metrics.horizontalAdvance(caption) + 2, metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(shift, metrics.ascent()), caption);
  }
  Stencil stencil{image.width(), image.height(), 0, {}};
  stencil.bits.resize(static_cast<std::size_t>(image.width() * image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The assignment stores 0 or 1 and also adds it to the count of dark pixels.
      stencil.dark += stencil.bits[y * image.width() + x] = Dark(image.pixel(x, y));
    }
  }
  return stencil;
}

}  // namespace

QString Xdotool(const QStringList& args) {
  QProcess xdotool;
  xdotool.start("xdotool", args);
  // A failure is recorded as a non-fatal test failure, and whatever output arrived is still
  // returned.
  if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) {
    ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": "
                  << xdotool.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(xdotool.readAllStandardOutput());
}

RealDesktop::RealDesktop(qint64 pid) : pid_(pid) {}

std::vector<XWindow> RealDesktop::Search(const QStringList& criteria) const {
  QProcess xdotool;
  xdotool.start("xdotool", QStringList{"search", "--all", "--onlyvisible"} + criteria);
  // The exit code is not checked, because 1 only means that no window was found.
  xdotool.waitForFinished(5000);  // exit code 1: none found
  std::vector<XWindow> found;
  for (const QString& id :
       QString::fromUtf8(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    if (const auto rect = Geometry(id)) found.push_back({id, *rect});
  }
  return found;
}

std::vector<XWindow> RealDesktop::Titled(const QString& title) const {
  return Search({"--pid", QString::number(pid_), "--name", Exactly(title)});
}

std::optional<XWindow> RealDesktop::WaitForTitled(const QString& title, int ms) const {
  std::optional<XWindow> window;
  // qWaitFor keeps processing events between polls, so the program under test goes on running
  // while we wait.
  if (!QTest::qWaitFor(
          [&] {
            const auto found = Titled(title);
            if (!found.empty()) window = found.front();
            return window.has_value();
          },
          ms)) {
    return std::nullopt;
  }
  return window;
}

bool RealDesktop::WaitUntilGone(const QString& title, int ms) const {
  return QTest::qWaitFor([&] { return Titled(title).empty(); }, ms);
}

std::optional<XWindow> RealDesktop::TrayIcon() const {
  const auto hosts = Search({"--class", "trayer"});
  // The tray icon is an untitled window of the program that lies wholly inside a window of class
  // "trayer".
  for (const XWindow& w : Search({"--pid", QString::number(pid_), "--name", "^$"})) {
    for (const XWindow& host : hosts) {
      if (host.rect.contains(w.rect)) return w;
    }
  }
  return std::nullopt;
}

std::vector<XWindow> RealDesktop::Popups() const {
  const auto tray = TrayIcon();
  std::vector<XWindow> popups;
  for (const XWindow& w : Search({"--pid", QString::number(pid_), "--name", "^$"})) {
    // Every untitled window of the program except the tray icon counts as a popup.
    if (!tray || tray->id != w.id) popups.push_back(w);
  }
  return popups;
}

std::optional<XWindow> RealDesktop::WaitForPopup(int ms) const {
  std::optional<XWindow> popup;
  if (!QTest::qWaitFor(
          [&] {
            const auto found = Popups();
            if (!found.empty()) popup = found.front();
            return popup.has_value();
          },
          ms)) {
    return std::nullopt;
  }
  return popup;
}

bool RealDesktop::WaitUntilNoPopup(int ms) const {
  return QTest::qWaitFor([&] { return Popups().empty(); }, ms);
}

void RealDesktop::Click(QPoint at, int times, int button) const {
  // xdotool's --sync waits for the pointer to move, forever when it is there already (a second
  // click on a button that changed its caption): step off to the corner first, without waiting.
  Xdotool({"mousemove", "0", "0", "mousemove", "--sync", QString::number(at.x()),
           QString::number(at.y()), "click", "--repeat", QString::number(times), "--delay", "80",
           QString::number(button)});
}

void RealDesktop::Keys(const QStringList& keys) const {
  Xdotool(QStringList{"key", "--clearmodifiers", "--delay", "30"} + keys);
}

void RealDesktop::Type(const QString& text) const {
  Xdotool({"type", "--clearmodifiers", "--delay", "30", text});
}

void RealDesktop::Minimise(const XWindow& window) const {
  Xdotool({"windowminimize", window.id});
}

QImage RealDesktop::Grab() const {
  // Window id 0 grabs the whole screen. RGB32 lets FindCaption read its scanlines as QRgb.
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
}

void RealDesktop::Save(const QString& name) const {
  // The folder comes from the VANDRI_SCREENSHOT_DIR macro and is created on first use.
  const QString folder = QStringLiteral(VANDRI_SCREENSHOT_DIR) + "/real-input";
  QDir().mkpath(folder);
  EXPECT_TRUE(Grab().save(folder + "/" + name + ".png")) << name.toStdString();
}

// The best place where the caption's dark pixels and the screen's agree, if at most a fifth
// of them disagree there. The count of dark pixels under a place bounds its disagreement from
// below, so most places are passed over by a sum table alone.
std::optional<QRect> RealDesktop::FindCaption(const QString& caption, const QRect& area) const {
  const QImage screen = Grab().copy(area);
  const int w = screen.width();
  const int h = screen.height();
  std::vector<uint8_t> dark(static_cast<std::size_t>(w * h));
  // A summed-area table with an extra zero row and column, so sums[(y+1)*(w+1)+x+1] counts the
  // dark pixels in the rectangle from (0,0) to (x,y).
  std::vector<int> sums(static_cast<std::size_t>((w + 1) * (h + 1)), 0);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      dark[y * w + x] = Dark(row[x]);
      sums[(y + 1) * (w + 1) + x + 1] = dark[y * w + x] + sums[y * (w + 1) + x + 1] +
                                        sums[(y + 1) * (w + 1) + x] - sums[y * (w + 1) + x];
    }
  }
  std::optional<QRect> found;
  // Only a place where at most 20% of the stencil's dark count disagrees can be found. Each later
  // match must be at least as good as the best so far.
  double bestShare = 0.2;
  for (const qreal shift : {0.0, 0.25, 0.5, 0.75}) {
    const Stencil s = Draw(caption, shift);
    // Recomputed for each shift, so a good match at an earlier shift tightens the test for later
    // ones.
    const int limit = static_cast<int>(bestShare * s.dark);
    for (int y = 0; y + s.height <= h; ++y) {
      for (int x = 0; x + s.width <= w; ++x) {
        const int under = sums[(y + s.height) * (w + 1) + x + s.width] -
                          sums[y * (w + 1) + x + s.width] - sums[(y + s.height) * (w + 1) + x] +
                          sums[y * (w + 1) + x];
        // With s.dark = 100 and limit 20, a place with 130 dark pixels differs in at least 30
        // pixels, so it is skipped without a pixel-by-pixel comparison.
        if (std::abs(under - s.dark) > limit) continue;
        int differ = 0;
        // Comparison stops after the first row whose running count exceeds the limit.
        for (int ty = 0; ty < s.height && differ <= limit; ++ty) {
          const uint8_t* screenRow = &dark[(y + ty) * w + x];
          const uint8_t* stencilRow = &s.bits[ty * s.width];
          for (int tx = 0; tx < s.width; ++tx) differ += screenRow[tx] != stencilRow[tx];
        }
        const double share = static_cast<double>(differ) / s.dark;
        // Ties replace the earlier match, so among equally good places the last one scanned is
        // kept.
        if (share <= bestShare) {
          bestShare = share;
          found = QRect(area.x() + x, area.y() + y, s.width, s.height);
        }
      }
    }
  }
  return found;
}

std::optional<QRect> RealDesktop::WaitForCaption(const QString& caption, const QRect& area,
                                                 int ms) const {
  std::optional<QRect> found;
  // The whole screen is grabbed again on every poll, so a caption that appears later is still
  // found.
  if (!QTest::qWaitFor([&] { return (found = FindCaption(caption, area)).has_value(); }, ms)) {
    return std::nullopt;
  }
  return found;
}

// nullptr connects to the display named by DISPLAY. Substructure notify on the root delivers
// MapNotify for top-level windows, as well as client messages sent to the root with that mask.
IconifyDuty::IconifyDuty() : connection_(xcb_connect(nullptr, nullptr)) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  thread_ = std::thread([this] { Run(); });
}

IconifyDuty::~IconifyDuty() {
  // The loop polls with a 50 ms timeout, so the join returns soon after stop_ is set. The
  // connection is closed only after the join, because the thread uses it.
  stop_ = true;
  thread_.join();
  xcb_disconnect(connection_);
}

void IconifyDuty::Run() {
  const auto atom = [this](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
  };
  const xcb_atom_t changeState = atom("WM_CHANGE_STATE");
  const xcb_atom_t wmState = atom("WM_STATE");
  constexpr uint32_t kNormal = 1;
  constexpr uint32_t kIconic = 3;
  const auto mark = [&](xcb_window_t window, uint32_t state) {
    const uint32_t value[] = {state, XCB_WINDOW_NONE};
    // WM_STATE is written as two 32-bit values: the state, then no icon window.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, value);
  };
  std::set<xcb_window_t> iconic;
  pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
  while (!stop_ && xcb_connection_has_error(connection_) == 0) {
    poll(&fd, 1, 50);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // Clearing the top bit drops the flag marked on events sent by another client, which is how
      // WM_CHANGE_STATE arrives.
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == changeState && message->data.data32[0] == kIconic) {
          mark(message->window, kIconic);
          // Unmapping is what hides the window, and WM_STATE tells its owner that the window is
          // now iconic.
          xcb_unmap_window(connection_, message->window);
          iconic.insert(message->window);
        }
      } else if (type == XCB_MAP_NOTIFY) {
        const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
        // Only windows this loop iconified are marked normal again when they are mapped.
        if (iconic.erase(mapped->window) > 0) mark(mapped->window, kNormal);
      }
      std::free(event);
      // The flush sends the property change and the unmap at once, rather than waiting for the
      // next request.
      xcb_flush(connection_);
    }
  }
}

}  // namespace vandri::app::realinput
