#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/engine/EngineSnapshot.h"
#include "core/settings/SettingsRecords.h"

class QLabel;
class QTableView;
class QTimer;

namespace vandri {
class Clock;
}

namespace vandri::app {

class EngineSession;
class PlanModel;

// What the engine does next, on the GUI thread: the plan of its next cycle on the page "下一步",
// made from the snapshot the window shows and the settings it holds (so a new snapshot or a
// saved setting shows the new plan at once, with no request), and the time to the next cycle in
// a panel of the status bar, counted down on the window's clock.
class NextCycleView : public QObject {
  Q_OBJECT
 public:
  // `engine` answers the account's engine, or null without one; `countdown` may be null.
  NextCycleView(QLabel* countdown, const Clock* clock, std::function<const EngineSession*()> engine,
                QObject* parent = nullptr);

  // Where the plan shows, once its page is made: the list and the line above it.
  void ShowIn(QTableView* planView, QLabel* summary);

  void Show(std::shared_ptr<const EngineSnapshot> snapshot);
  void UseSettings(const TCardSet& sets, const TCardNum& numbers);
  // The engine was replaced: nothing to plan until its first snapshot.
  void Clear();
  // Once a second: the countdown, and the plan again when the time changed what it would do.
  void Tick();
  // Where the countdown shows; null while the account is not the one shown.
  void SetCountdown(QLabel* countdown) { countdown_ = countdown; }

  PlanModel& Model() const { return *model_; }

 private:
  void ShowPlan();
  void ShowSummary(const QString& text);
  void ShowCountdown();

  QTableView* planView_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* countdown_;
  const Clock* clock_;
  std::function<const EngineSession*()> engine_;
  PlanModel* model_;
  QTimer* timer_;
  std::shared_ptr<const EngineSnapshot> snapshot_;
  TCardSet sets_;
  TCardNum numbers_;
};

}  // namespace vandri::app
