#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <variant>

#include "core/engine/EngineSnapshot.h"
#include "core/settings/SettingsRecords.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vandri::app {

class ChoiceBox;

// The card strategy dialog "魔法卡片Vandri设置": the twelve switches, the one or two sets with
// their gifts, and the friends whose stoves are used. The lists come from the engine's tables
// as the last snapshot had them. "确定" checks every control first: a set in use without a theme
// or a gift keeps the dialog open with a message and changes nothing.
class CardSetDialog : public QDialog {
  Q_OBJECT
 public:
  // Saves the confirmed record; false (after its own message) keeps the dialog open.
  using Confirm = std::function<bool(const TCardSet&)>;

  CardSetDialog(QWidget* parent, const TCardSet& record,
                std::shared_ptr<const EngineSnapshot> snapshot, bool redVip, Confirm confirm);
  ~CardSetDialog() override;

  // The record the controls describe, or the message that names the first control lacking a
  // value.
  std::variant<TCardSet, QString> Collect() const;

  void OnTwoSetsClicked();
  void OnFirstThemeChosen();
  void OnSecondThemeChosen();
  void OnOkClicked();

  QCheckBox* Check(const char* name) const;
  ChoiceBox* FirstTheme() const { return firstTheme_; }
  ChoiceBox* FirstGift() const { return firstGift_; }
  ChoiceBox* SecondTheme() const { return secondTheme_; }
  ChoiceBox* SecondGift() const { return secondGift_; }
  ChoiceBox* FirstFriend() const { return firstFriend_; }
  ChoiceBox* SecondFriend() const { return secondFriend_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 private:
  // The gift list of a set, after its theme list closed or lost the focus.
  void RefillGifts(const ChoiceBox& theme, ChoiceBox& gifts);
  // The second set := the first (single-set mode, or two-set mode just switched on).
  void SecondSetFromFirst();

  TCardSet record_;
  std::shared_ptr<const EngineSnapshot> snapshot_;
  Confirm confirm_;
  QCheckBox* twoSetsCheck_;
  ChoiceBox* firstTheme_;
  ChoiceBox* firstGift_;
  ChoiceBox* secondTheme_;
  ChoiceBox* secondGift_;
  QLabel* secondThemeLabel_ = nullptr;
  QLabel* secondGiftLabel_ = nullptr;
  ChoiceBox* firstFriend_;
  ChoiceBox* secondFriend_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace vandri::app
