/*
 * Opens the three per-account settings dialogs and saves what they confirm. Each Open* refuses
 * when there is no account or a dialog is already up. It then loads the account's file into the
 * panel's copy, using defaults when the file is damaged. It gives the dialog a save callback bound
 * to the account's QQ number rather than to the panel. That callback finds the panel again by
 * number, saves through the engine's store or into the file, and updates the panel's copies and
 * views; it returns false when nothing was saved.
 */
#include "app/main/AccountSettings.h"

#include <QDialog>
#include <optional>

#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/CardSetDialog.h"
#include "app/dialogs/GeneralSettingsDialog.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/main/AccountPanel.h"
#include "app/main/CardPage.h"
#include "app/main/NextCycleView.h"
#include "app/main/PlayerLabels.h"

namespace vandri::app {
namespace {

// Runs `work` on a settings file; false after a message when the file could not be read or
// written.
bool WithSettingsMessage(QWidget* window, const std::function<void()>& work) {
  // Only SettingsError is caught; any other exception goes on to the caller.
  try {
    work();
    return true;
  } catch (const SettingsError& e) {
    OpenMessage(window, kCaptionNotice, SettingsFileMessage(e, false), QMessageBox::Warning);
    return false;
  }
}

// What a dialog opens on: the record of its file, or a new account's when the file is damaged
// (with the message to show over the dialog). Null after a message when the file could not be
// read at all.
template <class Record>
struct Opening {
  Record record;
  QString damaged;
};
template <class Record>
std::optional<Opening<Record>> LoadForDialog(QWidget* window, const SettingsFiles& files,
                                             const std::string& qq,
                                             void (SettingsFiles::*load)(std::string_view, Record&)
                                                 const,
                                             Record (*fresh)(), const Record& current) {
  // The load writes into a copy of the panel's current record, and the caller copies the result
  // back only when a record comes out.
  Opening<Record> opening{current, {}};
  try {
    (files.*load)(qq, opening.record);
  } catch (const DamagedSettingsFile& e) {
    // A damaged file still opens the dialog, on fresh defaults, with its message shown over the
    // dialog.
    opening.record = fresh();
    opening.damaged = SettingsFileMessage(e, true);
  } catch (const SettingsError& e) {
    OpenMessage(window, kCaptionNotice, SettingsFileMessage(e, false), QMessageBox::Warning);
    return std::nullopt;
  }
  return opening;
}

// Shows `dialog`, and over it what was wrong with its file.
QDialog* Show(QDialog* dialog, const QString& damaged) {
  // open() is window-modal and returns at once, so the damage message, opened afterwards with the
  // dialog as its parent, lands on top.
  dialog->open();
  if (!damaged.isEmpty()) OpenMessage(dialog, kCaptionNotice, damaged, QMessageBox::Warning);
  return dialog;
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
  // Example: the player signs in as B while A's engine is still ending. That store reports A, so
  // B's record goes to B's file instead.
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

QString SettingsFileMessage(const SettingsError& error, bool opening) {
  // The dynamic_cast picks out the damaged-file case; any other SettingsError is shown with its
  // own text only.
  const auto* damaged = dynamic_cast<const DamagedSettingsFile*>(&error);
  const QString said = QString::fromUtf8(error.what());
  if (damaged == nullptr) return said;
  const std::string name = damaged->file.filename().string();
  // The file name decides which dialog the message points the player to; any name other than
  // card.xml or num.xml means the general settings.
  const QString dialog = name == "card.xml"  ? QStringLiteral("魔卡设置")
                         : name == "num.xml" ? QStringLiteral("魔卡数控")
                                             : QStringLiteral("Vandri设置");
  return said +
         (opening ? "“" + dialog + "”已按默认设置打开，确定后保存为新文件；"
                  : "请打开“" + dialog + "”重新设置并确定；") +
         "损坏的文件会改名保留在它旁边。";
}

AccountSettings::AccountSettings(const SettingsFiles& files, Window window)
    : files_(files), window_(std::move(window)) {}

bool AccountSettings::RaiseOpen() {
  // A dialog just closed is still there until its deferred release.
  if (!open_ || !open_->isVisible()) return false;
  open_->raise();
  open_->activateWindow();
  return true;
}

QDialog* AccountSettings::OpenCardSet(AccountPanel& panel) {
  if (panel.qq.empty() || RaiseOpen()) return nullptr;
  // The callback captures the number, not the panel, so a save made after the shown account
  // changes still lands on this account.
  const std::string qq = panel.qq;
  auto opening = LoadForDialog(window_.parent, files_, qq, &SettingsFiles::LoadCardSet, &NewCardSet,
                               panel.cardSet);
  if (!opening) return nullptr;
  // The panel's copy takes the loaded record before the dialog sees it, so a damaged file leaves
  // the panel on defaults as well.
  panel.cardSet = opening->record;
  const bool redVip = panel.page->Player().IsRedVip();
  auto* dialog =
      new CardSetDialog(window_.parent, panel.cardSet, panel.snapshot, redVip,
                        [this, qq](const TCardSet& record) { return SaveCardSet(qq, record); });
  open_ = dialog;
  return Show(dialog, opening->damaged);
}

QDialog* AccountSettings::OpenCardNumbers(AccountPanel& panel) {
  if (panel.qq.empty() || RaiseOpen()) return nullptr;
  const std::string qq = panel.qq;
  auto opening = LoadForDialog(window_.parent, files_, qq, &SettingsFiles::LoadCardNum, &NewCardNum,
                               panel.cardNum);
  if (!opening) return nullptr;
  panel.cardNum = opening->record;
  auto* dialog = new CardNumbersDialog(
      window_.parent, panel.cardNum,
      [this, qq](const TCardNum& record) { return SaveCardNum(qq, record); }, window_.playSound);
  open_ = dialog;
  return Show(dialog, opening->damaged);
}

QDialog* AccountSettings::OpenGeneralSettings(AccountPanel& panel) {
  const std::string qq = panel.qq;
  if (qq.empty() || RaiseOpen()) return nullptr;
  auto opening = LoadForDialog(window_.parent, files_, qq, &SettingsFiles::LoadConfig, &NewConfig,
                               panel.config);
  if (!opening) return nullptr;
  panel.config = opening->record;
  auto* dialog = new GeneralSettingsDialog(
      window_.parent, panel.config,
      [this, qq](const TConfig& record) { return SaveConfig(qq, record); }, window_.armBossKey);
  open_ = dialog;
  return Show(dialog, opening->damaged);
}

bool AccountSettings::SaveCardSet(const std::string& qq, const TCardSet& record) {
  AccountPanel* panel = window_.panelOf(qq);
  // panelOf gives null once the account has left the window; the record is then only written to
  // its file.
  EngineSession* engine = panel != nullptr ? panel->engine.get() : nullptr;
  if (!SaveRecord(window_.parent, engine, files_, qq, &SettingsStore::SaveCardSet,
                  &SettingsFiles::SaveCardSet, record)) {
    return false;
  }
  if (panel == nullptr) return true;
  panel->cardSet = record;
  // The next-cycle view is recomputed from both card records, so it follows either kind of save.
  panel->nextCycle->UseSettings(panel->cardSet, panel->cardNum);
  if (engine != nullptr) engine->Post(commands::SettingsChanged{});
  return true;
}

bool AccountSettings::SaveCardNum(const std::string& qq, const TCardNum& record) {
  AccountPanel* panel = window_.panelOf(qq);
  EngineSession* engine = panel != nullptr ? panel->engine.get() : nullptr;
  if (!SaveRecord(window_.parent, engine, files_, qq, &SettingsStore::SaveCardNum,
                  &SettingsFiles::SaveCardNum, record)) {
    return false;
  }
  if (panel == nullptr) return true;
  panel->cardNum = record;
  panel->nextCycle->UseSettings(panel->cardSet, panel->cardNum);
  return true;
}

bool AccountSettings::SaveConfig(const std::string& qq, const TConfig& record) {
  AccountPanel* panel = window_.panelOf(qq);
  EngineSession* engine = panel != nullptr ? panel->engine.get() : nullptr;
  if (!SaveRecord(window_.parent, engine, files_, qq, &SettingsStore::SaveConfig,
                  &SettingsFiles::SaveConfig, record)) {
    return false;
  }
  if (panel != nullptr) panel->config = record;  // the scheduled close reads it at its next pass
  return true;
}

}  // namespace vandri::app
