/*
 * Keeps a tab bar in step with the window's accounts. Show rewrites the captions, data and
 * tooltips in place with signals blocked, so only the player's own tab choices reach the window as
 * AccountChosen.
 */
#include "app/main/AccountBar.h"

#include <QSignalBlocker>

namespace vandri::app {

AccountBar::AccountBar(QWidget* parent) : QTabBar(parent) {
  setObjectName("AccountBar");
  setDocumentMode(true);
  setExpanding(false);
  setDrawBase(false);
  connect(this, &QTabBar::currentChanged, this, [this](int index) {
    // QTabBar gives an index of -1 when no tab is left, and that index is not passed on.
    if (index >= 0) emit AccountChosen(index);
  });
  hide();
}

QString AccountBar::Caption(const Entry& entry) {
  QString caption = QString::fromStdString(entry.qq);
  if (!entry.nick.isEmpty()) caption += " " + entry.nick;
  // A waiting code outranks a pause, so the caption carries only one mark.
  if (entry.waitsForCode) {
    caption += "（等待验证码）";
  } else if (entry.paused) {
    caption += "（已暂停）";
  }
  return caption;
}

void AccountBar::Show(const std::vector<Entry>& entries, int current) {
  // Built again from the window's accounts, without telling the window of the moves.
  const QSignalBlocker quiet(this);
  while (count() > static_cast<int>(entries.size())) removeTab(count() - 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index >= count()) addTab({});
    // A nickname's "&" is no shortcut.
    setTabText(index, Caption(entries[i]).replace("&", "&&"));
    setTabData(index, QString::fromStdString(entries[i].qq));
    setTabToolTip(index, Caption(entries[i]));
  }
  setCurrentIndex(current);
  setVisible(entries.size() > 1);
}

}  // namespace vandri::app
