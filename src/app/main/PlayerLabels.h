#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPushButton;

namespace vandri {
struct PlayerValues;
}

namespace vandri::app {

// The page "个人信息": the player's values, each behind its caption, and "取" beside the
// random-card chances, offered only while there are some.
class PlayerLabels : public QWidget {
  Q_OBJECT
 public:
  explicit PlayerLabels(QWidget* parent = nullptr);

  // Every label but the QQ number, which the sign-in writes; money and experience start at "0".
  void Show(const PlayerValues& values);
  void ShowQq(const QString& qq);
  // The signed-in account as its label shows it; empty before the first sign-in.
  std::string Qq() const;
  bool IsRedVip() const;

 signals:
  // "取" while the chances label holds a number above zero.
  void DrawRequested();

 private:
  QLabel* nick_;
  QLabel* qq_;
  QLabel* money_;
  QLabel* experience_;
  QLabel* mana_;
  QLabel* level_;
  QLabel* chances_;
  QPushButton* drawButton_;
  QLabel* lastDraw_;
  QLabel* redVip_;
  QLabel* lastReward_;
  QLabel* yearVip_;
};

}  // namespace vandri::app
