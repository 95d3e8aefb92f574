#pragma once

#include <QTabBar>
#include <string>
#include <vector>

namespace vandri::app {

// The row above the card page with one entry per signed-in account: its QQ number and nickname,
// and a mark while it waits for a code or is paused. Choosing an entry shows that account.
// Hidden while there is one account, so that the window then looks as it always did.
class AccountBar : public QTabBar {
  Q_OBJECT
 public:
  struct Entry {
    std::string qq;
    QString nick;
    bool waitsForCode = false;
    bool paused = false;
  };

  explicit AccountBar(QWidget* parent = nullptr);

  // The entries in the order the accounts signed in; `current` is the one shown.
  void Show(const std::vector<Entry>& entries, int current);

  // "10001 魔卡<新手>（等待验证码）"
  static QString Caption(const Entry& entry);

 signals:
  // The player chose the account at `index`.
  void AccountChosen(int index);
};

}  // namespace vandri::app
