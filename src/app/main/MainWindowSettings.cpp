// The main window's side of the settings dialogs and of its own log lines: each dialog opens on
// its record as the file has it now and, when confirmed, saves through the engine's settings
// store, so that the engine works with the new values from its next step on.

#include <QLabel>
#include <functional>

#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/CardSetDialog.h"
#include "app/dialogs/GeneralSettingsDialog.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/main/AppContext.h"
#include "app/main/CardPages.h"
#include "app/main/MainWindow.h"
#include "app/platform/SoundPlayer.h"
#include "core/session/DateTime.h"

namespace vandri::app {

PowerService* MainWindow::Power() const {
  return context_.power;
}

void MainWindow::AddSystemLog(const QString& text) {
  AddLog(QString::fromStdString(FormatStamp(context_.clock->BeijingNow())) + " " + text);
}

void MainWindow::PlaySound(const QString& path) {
  sound_->Play(path);
}

namespace {

// Runs `work` on a settings file; false after a message when the file could not be read or
// written.
bool WithSettingsMessage(QWidget* window, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const SettingsError& e) {
    OpenMessage(window, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
    return false;
  }
}

// Saves through the store of the account's engine when there is one (an engine still ending
// after a new sign-in belongs to another account), else into the file; false after a message
// when the file could not be written.
template <class Record>
bool SaveRecord(QWidget* window, EngineSession* engine, const SettingsFiles& files,
                const std::string& qq, void (SettingsStore::*storeSave)(const Record&),
                void (SettingsFiles::*fileSave)(std::string_view, const Record&) const,
                const Record& record) {
  SettingsStore* store = engine != nullptr ? engine->Settings() : nullptr;
  if (store != nullptr && store->Qq() != qq) store = nullptr;
  return WithSettingsMessage(window, [&] {
    if (store != nullptr) {
      (store->*storeSave)(record);
    } else {
      (files.*fileSave)(qq, record);
    }
  });
}

}  // namespace

bool MainWindow::RaiseSettingsDialog() {
  // A dialog just closed is still there until its deferred release.
  if (!settingsDialog_ || !settingsDialog_->isVisible()) return false;
  settingsDialog_->raise();
  settingsDialog_->activateWindow();
  return true;
}

void MainWindow::OpenCardSet() {
  if (!loggedIn_ || RaiseSettingsDialog()) return;
  const std::string qq = pages_.UserQQ->text().toStdString();
  if (!WithSettingsMessage(this, [&] { files_.LoadCardSet(qq, cardSet_); })) return;
  const bool redVip = pages_.player.UserRedVip->text() == "1";
  auto* dialog = new CardSetDialog(this, cardSet_, snapshot_, redVip,
                                   [this](const TCardSet& record) { return SaveCardSet(record); });
  settingsDialog_ = dialog;
  dialog->open();
}

void MainWindow::OpenCardNumbers() {
  if (!loggedIn_ || RaiseSettingsDialog()) return;
  const std::string qq = pages_.UserQQ->text().toStdString();
  if (!WithSettingsMessage(this, [&] { files_.LoadCardNum(qq, cardNum_); })) return;
  auto* dialog = new CardNumbersDialog(
      this, cardNum_, [this](const TCardNum& record) { return SaveCardNum(record); },
      [this](const QString& path) { PlaySound(path); });
  settingsDialog_ = dialog;
  dialog->open();
}

void MainWindow::OpenGeneralSettings() {
  const std::string qq = pages_.UserQQ->text().toStdString();
  if (qq.empty() || RaiseSettingsDialog()) return;
  if (!WithSettingsMessage(this, [&] { files_.LoadConfig(qq, config_); })) return;
  auto* dialog = new GeneralSettingsDialog(
      this, config_, [this](const TConfig& record) { return SaveConfig(record); },
      [this](QKeyCombination key) { return ArmBossKey(key); });
  settingsDialog_ = dialog;
  dialog->open();
}

bool MainWindow::SaveCardSet(const TCardSet& record) {
  if (!SaveRecord(this, engine_.get(), files_, pages_.UserQQ->text().toStdString(),
                  &SettingsStore::SaveCardSet, &SettingsFiles::SaveCardSet, record)) {
    return false;
  }
  cardSet_ = record;
  if (engine_) engine_->Post(commands::SettingsChanged{});
  return true;
}

bool MainWindow::SaveCardNum(const TCardNum& record) {
  if (!SaveRecord(this, engine_.get(), files_, pages_.UserQQ->text().toStdString(),
                  &SettingsStore::SaveCardNum, &SettingsFiles::SaveCardNum, record)) {
    return false;
  }
  cardNum_ = record;
  return true;
}

bool MainWindow::SaveConfig(const TConfig& record) {
  if (!SaveRecord(this, engine_.get(), files_, pages_.UserQQ->text().toStdString(),
                  &SettingsStore::SaveConfig, &SettingsFiles::SaveConfig, record)) {
    return false;
  }
  config_ = record;  // the scheduled close reads it at its next pass
  return true;
}

}  // namespace vandri::app
