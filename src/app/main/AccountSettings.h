#pragma once

#include <QKeyCombination>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsRecords.h"

class QDialog;
class QWidget;

namespace vandri::app {

struct AccountPanel;

// The message of a settings file that could not be read. A damaged one is said in the program's
// words with the dialog that sets it anew: `opening` when that dialog opens on the defaults now,
// else the player is told to open it.
QString SettingsFileMessage(const SettingsError& error, bool opening);

// The window's side of an account's three settings dialogs: each opens on its record as the
// file has it now and, when confirmed, saves through the store of the account's engine (so that
// the engine works with the new values from its next step on), or into the file when it has
// none. One settings dialog is open at a time. GUI thread.
class AccountSettings {
 public:
  struct Window {
    QWidget* parent;
    // The panel of a signed-in account, null once it has gone.
    std::function<AccountPanel*(const std::string& qq)> panelOf;
    std::function<void(const QString& path)> playSound;
    std::function<bool(QKeyCombination key)> armBossKey;
  };

  AccountSettings(const SettingsFiles& files, Window window);

  // The dialogs of `panel`'s account; the dialog opened, or null when none opened (no account,
  // a dialog open already, a file that could not be read). A damaged file opens the dialog on a
  // new account's values, over a message: confirming it saves a good file, and the damaged one
  // is kept beside it.
  QDialog* OpenCardSet(AccountPanel& panel);
  QDialog* OpenCardNumbers(AccountPanel& panel);
  QDialog* OpenGeneralSettings(AccountPanel& panel);
  // The open settings dialog comes to the front instead of a second one opening.
  bool RaiseOpen();

  // A dialog saves for the account it was opened for, whichever is shown by then; an account
  // signed out meanwhile keeps the file. False after a message when the file could not be
  // written.
  bool SaveCardSet(const std::string& qq, const TCardSet& record);
  bool SaveCardNum(const std::string& qq, const TCardNum& record);
  bool SaveConfig(const std::string& qq, const TConfig& record);

 private:
  const SettingsFiles& files_;
  Window window_;
  QPointer<QDialog> open_;
};

}  // namespace vandri::app
