#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace vandri::app::realinput {

constexpr int kWaitMs = 10000;

struct XWindow {
  QString id;
  QRect rect;
};

// The X session as a player meets it: the program's windows known by their titles and where
// they are, keys and clicks sent through the X server (xdotool), the whole screen captured, and
// captions found where the program's font draws them. Nothing here reaches into the program.
class RealDesktop {
 public:
  explicit RealDesktop(qint64 pid);

  // Visible windows of the program whose title is exactly `title`.
  std::vector<XWindow> Titled(const QString& title) const;
  std::optional<XWindow> WaitForTitled(const QString& title, int ms = kWaitMs) const;
  bool WaitUntilGone(const QString& title, int ms = kWaitMs) const;
  // Visible windows of the program without a title: menus, open lists, balloons; not the tray
  // icon.
  std::vector<XWindow> Popups() const;
  std::optional<XWindow> WaitForPopup(int ms = kWaitMs) const;
  bool WaitUntilNoPopup(int ms = kWaitMs) const;
  // The program's icon in the tray host's panel.
  std::optional<XWindow> TrayIcon() const;

  // `button` as X numbers them: 1 the left, 3 the right.
  void Click(QPoint at, int times = 1, int button = 1) const;
  void Keys(const QStringList& keys) const;
  void Type(const QString& text) const;
  // What a title bar's minimise button asks of the window manager.
  void Minimise(const XWindow& window) const;

  QImage Grab() const;
  // The whole screen as build/screenshots/real-input/<name>.png.
  void Save(const QString& name) const;
  // Where `caption` stands on the screen inside `area`, drawn in the program's font.
  std::optional<QRect> FindCaption(const QString& caption, const QRect& area) const;
  std::optional<QRect> WaitForCaption(const QString& caption, const QRect& area,
                                      int ms = kWaitMs) const;

 private:
  std::vector<XWindow> Search(const QStringList& criteria) const;
  qint64 pid_;
};

// The session has no window manager, and minimising is a request to one: a WM_CHANGE_STATE
// message to the root window (ICCCM 4.1.4). This does that part of a window manager's work for
// as long as it lives: the window is unmapped and marked iconic, and marked normal again when
// the program maps it.
class IconifyDuty {
 public:
  IconifyDuty();
  ~IconifyDuty();
  IconifyDuty(const IconifyDuty&) = delete;
  IconifyDuty& operator=(const IconifyDuty&) = delete;

 private:
  void Run();
  xcb_connection_t* connection_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs xdotool with `args`; its output, or a test failure.
QString Xdotool(const QStringList& args);

}  // namespace vandri::app::realinput
