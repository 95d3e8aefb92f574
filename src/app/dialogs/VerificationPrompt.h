#pragma once

#include <QDialog>
#include <functional>

#include "core/engine/EngineCommands.h"
#include "core/engine/EngineHost.h"
#include "core/settings/PowerService.h"
#include "core/settings/SettingsRecords.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vandri::app {

// The verification-code prompt for one question of the engine. It never waits: the typed code,
// a cancel and a request for a new picture go to the engine as commands, and the engine closes
// the prompt (VerificationClosed) when the question is over, answered here or elsewhere.
class VerificationPrompt : public QDialog {
 public:
  // What the minute's reminder and the three-minute action do in the program.
  struct Surroundings {
    std::function<void(EngineCommand)> post;
    std::function<void()> balloon;  // "请输入验证码。" on the tray
    std::function<void()> sound;    // the reminder sound, without waiting
    PowerService* power = nullptr;  // the three-minute action
  };

  VerificationPrompt(QWidget* parent, const VerificationRequest& request, const TConfig& config,
                     Surroundings surroundings);

  int Question() const { return request_.question; }
  // With several accounts in the window, the caption names the one that is asked.
  void NameAccount(const QString& qq);
  // A new picture for the same question (after "刷").
  void ShowPicture(const VerificationRequest& request);
  // The question is over: the prompt closes without telling the engine anything.
  void Ended();
  // While `awaitsRemote` answers true the three-minute action holds off: the question may still
  // be answered from the phone. It acts at the first minute after that.
  void WaitWhile(std::function<bool()> awaitsRemote) { awaitsRemote_ = std::move(awaitsRemote); }
  // One minute without an answer (the timer's tick).
  void SysTimerTimer();
  int TickCount() const { return tickCount_; }

  QLabel* CodeImage() const { return codeImage_; }
  QPushButton* NewPictureButton() const { return newPictureButton_; }
  QLineEdit* CodeEdit() const { return codeEdit_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QTimer* Countdown() const { return countdown_; }

 protected:
  void reject() override;  // "取消" and Escape

 private:
  void OnOkClicked();
  // Stops the timer; false when the prompt had already finished.
  bool Finish();

  VerificationRequest request_;
  TConfig config_;
  Surroundings surroundings_;
  std::function<bool()> awaitsRemote_;
  int tickCount_ = 0;
  bool finished_ = false;
  QLabel* codeImage_;
  QPushButton* newPictureButton_;
  QLineEdit* codeEdit_;
  QPushButton* cancelButton_;
  QPushButton* okButton_;
  QTimer* countdown_;
};

}  // namespace vandri::app
