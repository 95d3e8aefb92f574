#pragma once

#include <QDialog>
#include <QKeyCombination>
#include <functional>

#include "core/settings/SettingsRecords.h"

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace vandri::app {

// The general dialog "Vandri设置": what the verification prompt does while unanswered, the boss
// key, the scheduled close and how often the log is emptied.
class GeneralSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // Saves the confirmed record; false (after its own message) keeps the dialog open.
  using Confirm = std::function<bool(const TConfig&)>;
  // Arms the boss key; false after the window's message when it could not.
  using ArmBossKey = std::function<bool(QKeyCombination)>;

  GeneralSettingsDialog(QWidget* parent, const TConfig& record, Confirm confirm,
                        ArmBossKey armBossKey);

  TConfig Collect() const;

  void OnOkClicked();
  void OnHideClicked();  // "隐"

  QCheckBox* CheckAction() const { return checkAction_; }
  QComboBox* Action() const { return action_; }
  QCheckBox* CheckPlay() const { return checkPlay_; }
  QCheckBox* CheckPopo() const { return checkPopo_; }
  QCheckBox* CheckReplay() const { return checkReplay_; }
  QKeySequenceEdit* HotKey() const { return hotKey_; }
  QPushButton* HideButton() const { return hideButton_; }
  QCheckBox* CheckTime() const { return checkTime_; }
  QTimeEdit* CloseTime() const { return closeTime_; }
  QComboBox* CloseAction() const { return closeAction_; }
  QLineEdit* LogClean() const { return logClean_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 private:
  TConfig record_;
  Confirm confirm_;
  ArmBossKey armBossKey_;
  QCheckBox* checkAction_;
  QComboBox* action_;
  QCheckBox* checkPlay_;
  QCheckBox* checkPopo_;
  QCheckBox* checkReplay_;
  QKeySequenceEdit* hotKey_;
  QPushButton* hideButton_;
  QCheckBox* checkTime_;
  QTimeEdit* closeTime_;
  QComboBox* closeAction_;
  QLineEdit* logClean_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace vandri::app
