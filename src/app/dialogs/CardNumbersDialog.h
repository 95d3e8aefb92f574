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

  QRadioButton* CardGetType(int index) const { return cardGetType_[index]; }
  QSpinBox* CardNumMin() const { return cardNumMin_; }
  QSpinBox* CardNumMax() const { return cardNumMax_; }
  QSpinBox* CardTimeMin() const { return cardTimeMin_; }
  QSpinBox* CardTimeMax() const { return cardTimeMax_; }
  QLineEdit* CardChangeNum() const { return cardChangeNum_; }
  QLineEdit* CardMax() const { return cardMax_; }
  QLineEdit* CardMusic() const { return cardMusic_; }
  QPushButton* ChooseSoundButton() const { return chooseSoundButton_; }
  QPushButton* PlaySoundButton() const { return playSoundButton_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 private:
  TCardNum record_;
  Confirm confirm_;
  Play play_;
  QRadioButton* cardGetType_[3];
  QSpinBox* cardNumMin_;
  QSpinBox* cardNumMax_;
  QSpinBox* cardTimeMin_;
  QSpinBox* cardTimeMax_;
  QLineEdit* cardChangeNum_;
  QLineEdit* cardMax_;
  QLineEdit* cardMusic_;
  QPushButton* chooseSoundButton_;
  QPushButton* playSoundButton_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace vandri::app
