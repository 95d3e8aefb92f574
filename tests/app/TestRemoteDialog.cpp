/*
 * Tests of the remote-reminder dialog, each opened over a remote.json that the fixture writes
 * before the dialog exists. The dialog is given a trial function that runs SendTrialNotice on the
 * fixture's virtual clock, so its test button reaches real fake services without waiting. The
 * tests cover several things: stored secrets stay out of the fields, a save merges the form into
 * what the file holds, the trial runs off the GUI thread, and faults in the key file or the page
 * address are reported without ending anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"
#include "app/dialogs/RemoteDialog.h"
#include "app/widgets/SecretEdit.h"
#include "core/remote/NoticeTrial.h"
#include "core/session/AtomicFile.h"
#include "remote/FakeServices.h"
#include "support/TempFolder.h"

namespace vandri::app {
namespace {

// Each secret holds a distinct fragment, "secret" or "pass-", which the first test searches for in
// every line edit, so a stored value leaking into any field is caught.
const std::string kToken = "tk_secret_0123";
const std::string kPassword = "mail-pass-4567";

class RemoteDialogTest : public ::testing::Test {
 protected:
  // Seeds one ntfy channel with a token, one mail account with a password and two recipients, and
  // two webhooks. The form edits the first webhook, and the second, with its header, is expected
  // to survive a save untouched.
  RemoteDialogTest() {
    RemoteSettings stored;
    stored.ntfy.push_back({"https://ntfy.example/topic", kToken});
    SmtpOptions mail;
    mail.url = "smtps://smtp.example.com:465";
    mail.user = "me";
    mail.password = kPassword;
    mail.from = "me@example.com";
    mail.to = {"a@example.com", "b@example.com"};
    stored.mail.push_back(mail);
    stored.webhooks.push_back({"https://hook.example/1", "{text}", {}});
    stored.webhooks.push_back({"https://hook.example/2", "{title}", {"X-Key: 1"}});
    RemoteSettingsFile(folder.path()).Save(stored);
  }
  // open() returns at once, so the test goes on driving the live dialog; it has no parent, so the
  // fixture deletes it.
  RemoteDialog* Open() {
    dialog = new RemoteDialog(
        folder.path(),
        [this](const RemoteSettings& settings) { return SendTrialNotice(settings, clock); },
        nullptr);
    dialog->open();
    return dialog;
  }
  // Deletes through the QPointer, which is null if the dialog is already gone, so the delete then
  // does nothing.
  ~RemoteDialogTest() override { delete dialog.data(); }

  TempFolder folder;
  VirtualClock clock{1'700'000'000'000};  // the retries of a failing channel take no time
  QPointer<RemoteDialog> dialog;
};

TEST_F(RemoteDialogTest, StoredSecretsAreNeverShownOnlyThatTheyAreSet) {
  Open();
  EXPECT_EQ(dialog->windowTitle(), "远程提醒");
  EXPECT_EQ(dialog->NtfyUrl()->text(), "https://ntfy.example/topic");
  EXPECT_EQ(dialog->SmtpTo()->text(), "a@example.com, b@example.com");
  for (SecretEdit* secret : {dialog->NtfyToken(), dialog->SmtpPassword()}) {
    EXPECT_EQ(secret->Edit()->text(), "");
    EXPECT_EQ(secret->Edit()->placeholderText(), "已设置（留空则不变）");
    EXPECT_EQ(secret->Edit()->echoMode(), QLineEdit::Password);
  }
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
    EXPECT_FALSE(edit->text().contains("secret") || edit->text().contains("pass-"))
        << edit->objectName().toStdString();
  }
  // Left alone they stay; "清除" drops one; a typed one replaces it.
  RemoteSettings edited = dialog->Edited();
  EXPECT_EQ(edited.ntfy.at(0).accessToken, kToken);
  EXPECT_EQ(edited.mail.at(0).password, kPassword);
  // The clear button empties the stored token, and its placeholder then reads as unset. The typed
  // password replaces the stored one.
  QTest::mouseClick(dialog->NtfyToken()->ClearButton(), Qt::LeftButton);
  QTest::keyClicks(dialog->SmtpPassword()->Edit(), "new-pass");
  edited = dialog->Edited();
  EXPECT_EQ(edited.ntfy.at(0).accessToken, "");
  EXPECT_EQ(edited.mail.at(0).password, "new-pass");
  EXPECT_EQ(dialog->NtfyToken()->Edit()->placeholderText(), "未设置");
}

TEST_F(RemoteDialogTest, SaveWritesTheFormAndKeepsWhatTheFormDoesNotShow) {
  Open();
  QSignalSpy saved(dialog.data(), &RemoteDialog::Saved);
  dialog->PageEnabled()->setChecked(true);
  dialog->PageAddress()->setText("192.168.1.5");
  dialog->PagePort()->setValue(8123);
  dialog->WebhookUrl()->setText("https://hook.example/new");
  dialog->WebhookTemplate()->setPlainText("{\"msg\":\"{text}\"}");
  // With its URL cleared, the whole mail entry is dropped from the file, not kept with blanks.
  dialog->SmtpUrl()->clear();  // no mail any more
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(saved.count(), 1);
  // Checked through the QPointer: the dialog may be deleted or only hidden after OK, and either
  // passes.
  EXPECT_FALSE(dialog && dialog->isVisible());

  RemoteSettings got = RemoteSettingsFile(folder.path()).Load();
  EXPECT_TRUE(got.pageEnabled);
  EXPECT_EQ(got.page.address, "192.168.1.5");
  EXPECT_EQ(got.page.port, 8123);
  ASSERT_EQ(got.ntfy.size(), 1u);
  // The token was never shown or typed, yet the save keeps it.
  EXPECT_EQ(got.ntfy[0].accessToken, kToken);
  ASSERT_EQ(got.webhooks.size(), 2u);
  EXPECT_EQ(got.webhooks[0].url, "https://hook.example/new");
  EXPECT_EQ(got.webhooks[0].bodyTemplate, "{\"msg\":\"{text}\"}");
  EXPECT_EQ(got.webhooks[1].url, "https://hook.example/2");  // written by hand, kept
  EXPECT_EQ(got.webhooks[1].headers, std::vector<std::string>{"X-Key: 1"});
  EXPECT_TRUE(got.mail.empty());
}

TEST_F(RemoteDialogTest, TheTestNoticeGoesOutOffTheGuiThreadAndEachFailureIsShown) {
  FakePushService push;
  // Without the file, the only channels are the two fake URLs typed below; the file's absence is
  // checked again at the end.
  std::filesystem::remove(folder.path() / "remote.json");  // no channel here but the fakes'
  Open();
  dialog->NtfyUrl()->setText(QString::fromStdString(push.Url("/topic")));
  dialog->WebhookUrl()->setText(QString::fromStdString(push.Url("/fail")));
  QSignalSpy done(dialog.data(), &RemoteDialog::TrialDone);
  QTest::mouseClick(dialog->TestButton(), Qt::LeftButton);
  // The click returned before anything was sent.
  EXPECT_FALSE(dialog->TestButton()->isEnabled());
  EXPECT_EQ(dialog->Outcome()->text(), "正在发送测试提醒……");
  // The signal may already have fired before the wait starts, and wait() would then time out. The
  // count is checked first for that reason.
  ASSERT_TRUE(done.count() == 1 || done.wait(test::kWaitMs));
  EXPECT_TRUE(dialog->TestButton()->isEnabled());
  // The ntfy topic still gets its notice while the webhook answers 500, so one failing channel
  // does not stop the others.
  EXPECT_EQ(dialog->Outcome()->text(), "[系统]远程提醒（webhook）发送失败：HTTP 500");
  EXPECT_EQ(push.ReceivedOn("/topic").size(), 1u);
  test::SaveScreenshot(*dialog, "remote-settings-test-failed");

  dialog->WebhookUrl()->clear();
  QTest::mouseClick(dialog->TestButton(), Qt::LeftButton);
  ASSERT_TRUE(done.count() == 2 || done.wait(test::kWaitMs));
  EXPECT_EQ(dialog->Outcome()->text(), "测试提醒已发出，请查看手机。");
  EXPECT_EQ(push.ReceivedOn("/topic").size(), 2u);
  // Nothing was saved by testing.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "remote.json"));
}

// A key file that cannot be used is one of the file's faults: shown, and the program goes on.
TEST_F(RemoteDialogTest, ADamagedKeyIsShownAndNothingEnds) {
  const auto file = folder.path() / "remote.json";
  const std::string before = ReadWholeFile(file);
  // A key file whose content cannot serve as a key. The dialog still opens and reports the fault
  // in its outcome line.
  WriteFileAtomically(folder.path() / "remote.key", "damaged");
  Open();
  EXPECT_TRUE(dialog->Outcome()->text().startsWith("remote.json 无法读取"))
      << dialog->Outcome()->text().toStdString();
  QSignalSpy saved(dialog.data(), &RemoteDialog::Saved);
  dialog->NtfyUrl()->setText("https://ntfy.example/other");
  QTest::keyClicks(dialog->NtfyToken()->Edit(), "tk_to_seal");  // a secret needs the key
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  // The error box is looked for among the dialog's children.
  auto* message = dialog->findChild<QMessageBox*>();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().startsWith("远程提醒的设置未能保存："))
      << message->text().toStdString();
  EXPECT_TRUE(dialog->isVisible());  // what was typed is still there to save once mended
  EXPECT_EQ(saved.count(), 0);
  // The failed save leaves remote.json byte for byte as before.
  EXPECT_EQ(ReadWholeFile(file), before);
}

TEST_F(RemoteDialogTest, AWildcardAddressWithoutALinkHostIsToldOnSave) {
  Open();
  dialog->PageEnabled()->setChecked(true);
  dialog->PageAddress()->setText("0.0.0.0");
  dialog->PageLinkHost()->clear();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  QMessageBox* note = nullptr;
  // The note is searched among all visible top-level widgets, not just the dialog's children.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) note = box;
  }
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().contains("链接主机名")) << note->text().toStdString();
  delete note;
  // The warning does not stop the save: the wildcard address is stored.
  EXPECT_EQ(RemoteSettingsFile(folder.path()).Load().page.address, "0.0.0.0");
}

TEST_F(RemoteDialogTest, Screenshot) {
  Open();
  dialog->PageEnabled()->setChecked(true);
  test::SaveScreenshot(*dialog, "remote-settings");
}

}  // namespace
}  // namespace vandri::app
