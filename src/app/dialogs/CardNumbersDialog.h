#pragma once

#include <QDialog>
#include <functional>
#include <variant>

#include "core/settings/SettingsRecords.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vandri::app {

// The numeric dialog "魔法卡片数字控制": how random cards are drawn, how many cards an exchange
// moves and keeps, and the alert sound. "确认" with an exchange number that is not one digit
// keeps the dialog open with a message and changes nothing.
class CardNumbersDialog : public QDialog {
  Q_OBJECT
 public:
  // Saves the confirmed record; false (after its own message) keeps the dialog open.
  using Confirm = std::function<bool(const TCardNum&)>;
  // Plays a sound file without waiting.
  using Play = std::function<void(const QString&)>;

  CardNumbersDialog(QWidget* parent, const TCardNum& record, Confirm confirm, Play play);

  std::variant<TCardNum, QString> Collect() const;

  void OnOkClicked();
  void OnChooseSound();  // "C": choose the sound file
  void OnPlaySound();    // "P": play it

  QRadioButton* CardGetType(int index) const { return CardGetType_[index]; }
  QSpinBox* CardNumMin() const { return CardNumMin_; }
  QSpinBox* CardNumMax() const { return CardNumMax_; }
  QSpinBox* CardTimeMin() const { return CardTimeMin_; }
  QSpinBox* CardTimeMax() const { return CardTimeMax_; }
  QLineEdit* CardChangeNum() const { return CardChangeNum_; }
  QLineEdit* CardMax() const { return CardMax_; }
  QLineEdit* CardMusic() const { return CardMusic_; }
  QPushButton* ChooseSoundButton() const { return chooseSoundButton_; }
  QPushButton* PlaySoundButton() const { return playSoundButton_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 private:
  TCardNum record_;
  Confirm confirm_;
  Play play_;
  QRadioButton* CardGetType_[3];
  QSpinBox* CardNumMin_;
  QSpinBox* CardNumMax_;
  QSpinBox* CardTimeMin_;
  QSpinBox* CardTimeMax_;
  QLineEdit* CardChangeNum_;
  QLineEdit* CardMax_;
  QLineEdit* CardMusic_;
  QPushButton* chooseSoundButton_;
  QPushButton* playSoundButton_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace vandri::app
