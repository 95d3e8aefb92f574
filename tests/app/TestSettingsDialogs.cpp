/*
 * Tests the card set, card numbers and general settings dialogs against the settings files of
 * account 10001, and tests the window's timed housekeeping. The SettingsDialogs fixture signs in,
 * opens a dialog through its menu action and picks the visible instance. Each test then drives the
 * widgets, confirms or cancels, and checks the file. A saved file is compared byte for byte with
 * what SettingsFiles writes directly for the expected record over the same starting file, so the
 * dialog has to save exactly that record. SettingsChangedPosted counts the notices sent to the
 * latest engine. Housekeeping runs the schedule's passes by hand on a virtual clock.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <fstream>
#include <sstream>

#include "SettingsSnapshot.h"
#include "WindowFixture.h"
#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/CardSetDialog.h"
#include "app/dialogs/GeneralSettingsDialog.h"
#include "app/main/CardEngine.h"
#include "app/main/ScheduledClose.h"
#include "app/widgets/ChoiceBox.h"
#include "core/session/AtomicFile.h"

namespace vandri::app::test {
namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// nothing is copied from the stream.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Collects the item texts in list order, so a whole list can be compared in one expectation.
QStringList Texts(const QComboBox& box) {
  QStringList texts;
  for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
  return texts;
}

// Signed in as 10001 with the engine recording; the card and general dialogs open on the files
// of that account.
class SettingsDialogs : public WindowFixture {
 protected:
  // redVip goes into the snapshot the window shows. When it is false, the card dialog hides the
  // second friend list.
  void SignedIn(bool redVip = true) {
    OpenLogin();
    SignIn("10001", "vandri01");
    window->ShowSnapshot(SettingsSnapshot(redVip));
  }
  template <class Dialog>
  Dialog& Opened(QAction* action) {
    action->trigger();
    // One closed a moment ago may still wait for its release.
    Dialog* dialog = nullptr;
    // The last visible instance wins. A dialog closed a moment ago can still be a child until its
    // deferred delete runs, but it is hidden.
    for (Dialog* candidate : window->findChildren<Dialog*>()) {
      if (candidate->isVisible()) dialog = candidate;
    }
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  CardSetDialog& CardSet() { return Opened<CardSetDialog>(Action("CardSetAction")); }
  CardNumbersDialog& CardNum() { return Opened<CardNumbersDialog>(Action("CardNumbersAction")); }
  GeneralSettingsDialog& Config() {
    return Opened<GeneralSettingsDialog>(Action("GeneralSettingsAction"));
  }
  // Gone after its confirm or cancel (it is released when closed).
  template <class Dialog>
  bool Closed() {
    // Deferred deletes run first, so a dialog released on close is gone. One that still exists but
    // is hidden also counts as closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* dialog = window->findChild<Dialog*>();
    return dialog == nullptr || !dialog->isVisible();
  }
  int SettingsChangedPosted() const {
    int n = 0;
    // Only the newest engine is inspected, and only SettingsChanged alternatives of the command
    // variant are counted.
    for (const EngineCommand& c : engines.back()->posted)
      n += std::holds_alternative<commands::SettingsChanged>(c) ? 1 : 0;
    return n;
  }
  // What the settings files write for `record` over the same starting file.
  template <class Record, class Save, class PathOf>
  std::string Written(const Record& record, Save save, PathOf pathOf,
                      const std::filesystem::path& before) {
    // A fresh temporary folder keeps the reference write away from the account's real files.
    TempFolder reference;
    SettingsFiles files(reference.path());
    // These are calls through member pointers. For example, &SettingsFiles::CardSetPath gives the
    // card file of 10001 inside the reference folder.
    const std::filesystem::path path = (files.*pathOf)("10001");
    // Copying the starting file in reproduces a save over an existing file. When `before` does not
    // exist, the reference save writes from nothing.
    if (std::filesystem::exists(before)) {
      std::filesystem::create_directories(path.parent_path());
      std::filesystem::copy_file(before, path);
    }
    (files.*save)("10001", record);
    return FileBytes(path);
  }

  // The real engine of the account, once its catalogue has reached the window; null when not.
  CardEngine* EngineWithCatalogue() {
    // The cast gives null when the live engine is not a CardEngine, which happens when realEngine
    // was not set.
    auto* engine = dynamic_cast<CardEngine*>(LiveEngine());
    if (engine == nullptr) return nullptr;
    auto read = [engine] {
      const auto snapshot = engine->Snapshot();
      // The catalogue counts as arrived once a snapshot holds a non-empty theme_gift table.
      return snapshot && snapshot->catalogue && !snapshot->catalogue->theme_gift.Empty();
    };
    // On timeout the caller gets null, and its ASSERT stops the test.
    return QTest::qWaitFor(read, kWaitMs) ? engine : nullptr;
  }

  // Bound to the fixture's data folder, so these are the same files the window reads and writes.
  SettingsFiles files{data.path()};
};

TEST_F(SettingsDialogs, TheCardSetDialogListsThemesGiftsAndFriendsAndSavesTheOneSetTwice) {
  TCardSet stored = NewCardSet();
  stored.twoSets = false;
  stored.buyCards = false;
  stored.firstTheme = 11;
  stored.firstGift = 203;
  stored.secondTheme = 15;
  stored.secondGift = 201;
  stored.firstFriend = "20002";
  stored.secondFriend = "29999";  // no longer a friend
  files.SaveCardSet("10001", stored);
  // The bytes from before sign-in are kept so the reference write in Written can start from the
  // same file.
  const std::string before = FileBytes(files.CardSetPath("10001"));
  SignedIn();

  CardSetDialog& dialog = CardSet();
  EXPECT_EQ(dialog.windowTitle(), "魔法卡片Vandri设置");
  EXPECT_EQ(dialog.size(), QSize(400, 300));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  const QStringList themes{"[3星][发行]星座", "[2星][历史]生肖", "[4星][历史]花语"};
  EXPECT_EQ(Texts(*dialog.FirstTheme()), themes);
  EXPECT_EQ(Texts(*dialog.SecondTheme()), themes);
  EXPECT_EQ(Texts(*dialog.FirstGift()), QStringList({"星座礼包[0]", "星座挂饰[2]"}));
  // Value gives the stored id as text, so the saved gift 203 is preselected.
  EXPECT_EQ(dialog.FirstGift()->Value(), "203");
  // With twoSets off, the second theme and gift lists are hidden. The second friend list stays
  // visible because SignedIn defaults to a red VIP.
  EXPECT_FALSE(dialog.SecondTheme()->isVisible());
  EXPECT_FALSE(dialog.SecondGift()->isVisible());
  EXPECT_TRUE(dialog.SecondFriend()->isVisible());
  EXPECT_EQ(Texts(*dialog.FirstFriend()), QStringList({"[20001]小明", "[20002]阿花"}));
  EXPECT_EQ(dialog.FirstFriend()->Value(), "20002");
  // Friend 29999 is not in the list, so nothing is selected.
  EXPECT_EQ(dialog.SecondFriend()->currentIndex(), -1);
  EXPECT_FALSE(dialog.Check("CheckBuy")->isChecked());
  EXPECT_TRUE(dialog.Check("CheckSale")->isChecked());

  // The click unticks selling, which is why the expected record has sellCards false.
  QTest::mouseClick(dialog.Check("CheckSale"), Qt::LeftButton);
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(Closed<CardSetDialog>());
  TCardSet expected = stored;
  expected.sellCards = false;
  expected.secondTheme = 11;  // single-set mode: the second set is the first
  expected.secondGift = 203;
  // Nothing was chosen in the second friend list, so it saves as empty.
  expected.secondFriend.clear();
  TCardSet saved;
  files.LoadCardSet("10001", saved);
  EXPECT_EQ(saved, expected);
  TempFolder beforeFolder;
  // The old bytes are rewritten into a separate folder so Written starts from the same file the
  // dialog saved over.
  WriteFileAtomically(beforeFolder.path() / "card.xml", before);
  EXPECT_EQ(FileBytes(files.CardSetPath("10001")),
            Written(expected, &SettingsFiles::SaveCardSet, &SettingsFiles::CardSetPath,
                    beforeFolder.path() / "card.xml"));
  // One confirm sends exactly one SettingsChanged to the engine.
  EXPECT_EQ(SettingsChangedPosted(), 1);
}

TEST_F(SettingsDialogs, TwoSetModeShowsTheSecondListsPresetToTheFirstAndUntickingHidesThem) {
  TCardSet stored = NewCardSet();
  stored.twoSets = false;
  stored.firstTheme = 11;
  stored.firstGift = 202;
  files.SaveCardSet("10001", stored);
  // Not a red VIP: the second friend list stays hidden.
  SignedIn(false);
  CardSetDialog& dialog = CardSet();
  EXPECT_FALSE(dialog.SecondFriend()->isVisible());  // not a red-diamond member
  Action("CardNumbersAction")->trigger();  // one settings dialog at a time: this one comes up
  EXPECT_EQ(window->findChild<CardNumbersDialog*>(), nullptr);

  QTest::mouseClick(dialog.Check("CheckTwoCard"), Qt::LeftButton);
  EXPECT_TRUE(dialog.SecondTheme()->isVisible());
  EXPECT_EQ(dialog.SecondTheme()->Value(), "11");
  EXPECT_EQ(dialog.SecondGift()->Value(), "202");
  dialog.SecondTheme()->SetValue("15");
  // The handler is called directly after the value is set in code. It refills the gift list for
  // theme 15, which has only one gift.
  dialog.OnSecondThemeChosen();
  EXPECT_EQ(Texts(*dialog.SecondGift()), QStringList({"生肖娃娃[5]"}));
  EXPECT_EQ(dialog.SecondGift()->currentIndex(), -1);  // the old gift is not one of this theme
  dialog.SecondGift()->SetValue("201");

  // Unticking hides the second set's lists but keeps their values, as the next check shows.
  QTest::mouseClick(dialog.Check("CheckTwoCard"), Qt::LeftButton);
  EXPECT_FALSE(dialog.SecondTheme()->isVisible());
  EXPECT_EQ(dialog.SecondTheme()->Value(), "15");  // hidden, not changed
  QTest::mouseClick(dialog.Check("CheckTwoCard"), Qt::LeftButton);
  EXPECT_EQ(dialog.SecondTheme()->Value(), "11");  // ticking again took the first set
  EXPECT_EQ(dialog.SecondGift()->Value(), "202");
  // ... which two-set mode may not collect twice.
  const std::string before = FileBytes(files.CardSetPath("10001"));
  // A confirm with the second set equal to the first is refused, and the file bytes stay as they
  // were.
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  Dismiss("第二套卡不能与第一套卡相同。");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(FileBytes(files.CardSetPath("10001")), before);
  dialog.SecondTheme()->SetValue("15");
  dialog.OnSecondThemeChosen();
  dialog.SecondGift()->SetValue("201");
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  TCardSet saved;
  files.LoadCardSet("10001", saved);
  EXPECT_TRUE(saved.twoSets);
  EXPECT_EQ(saved.secondTheme, 15);
  EXPECT_EQ(saved.secondGift, 201);
}

// A theme changed from the keyboard keeps the focus on its list, so no close-up or exit refills
// the gifts: the old theme's gift must not be confirmed with the new theme.
TEST_F(SettingsDialogs, AGiftOfTheOldSetIsClearedWhenTheSetChanges) {
  TCardSet stored = NewCardSet();
  stored.twoSets = false;
  stored.firstTheme = 11;
  stored.firstGift = 202;
  files.SaveCardSet("10001", stored);
  const std::string before = FileBytes(files.CardSetPath("10001"));
  SignedIn();
  CardSetDialog& dialog = CardSet();
  dialog.FirstTheme()->setFocus();
  // Down moves the theme from 11 to the next item, 15. Its gift list is refilled with nothing
  // selected.
  QTest::keyClick(dialog.FirstTheme(), Qt::Key_Down);
  EXPECT_EQ(dialog.FirstTheme()->Value(), "15");
  EXPECT_EQ(Texts(*dialog.FirstGift()), QStringList({"生肖娃娃[5]"}));
  EXPECT_EQ(dialog.FirstGift()->Value(), "");
  dialog.OkButton()->click();  // as the Enter key confirms, the focus staying where it is
  Dismiss("请选择第一套卡的礼物。");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(FileBytes(files.CardSetPath("10001")), before);
}

// A damaged card.xml: signing in tells of it once, naming the file, and the page gets its engine
// all the same; the card strategy dialog opens on the defaults, and its confirm saves a good file
// with the damaged one kept beside it.
TEST_F(SettingsDialogs, ADamagedCardFileIsToldOnceAndItsDialogSavesAGoodOneBesideIt) {
  // A real CardEngine is used so EngineWithCatalogue can find it and its settings store can be
  // checked.
  realEngine = true;
  const std::filesystem::path card = files.CardSetPath("10001");
  // Truncated XML that cannot be parsed.
  const std::string damage = "<CardSet><CheckRead>Tr";
  WriteFileAtomically(card, damage);
  const QString damaged =
      QString::fromStdString("设置文件" + card.string() + "已损坏，读不出其中的设置。");
  OpenLogin();
  SignIn("10001", "vandri01");
  int shown = 0;
  // Counts every visible message box, to prove the damage is reported once and not once per reader
  // of the file.
  for (QWidget* top : QApplication::allWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) ++shown;
  }
  EXPECT_EQ(shown, 1);
  Dismiss(damaged + "请打开“魔卡设置”重新设置并确定；损坏的文件会改名保留在它旁边。");
  CardEngine* engine = EngineWithCatalogue();
  ASSERT_NE(engine, nullptr);

  CardSetDialog& dialog = CardSet();
  Dismiss(damaged +
          "“魔卡设置”已按默认设置打开，确定后保存为新文件；损坏的文件会改名保留在它旁边。");
  EXPECT_TRUE(dialog.Check("CheckTwoCard")->isChecked());  // a new account's values
  EXPECT_EQ(dialog.FirstTheme()->Value(), "");
  EXPECT_EQ(ReadWholeFile(card), damage);  // untouched until the confirm
  dialog.Check("CheckTwoCard")->setChecked(false);
  // setChecked does not emit clicked, so the handler is called by hand to hide the second set's
  // lists. The same holds for the theme handler below.
  dialog.OnTwoSetsClicked();
  dialog.FirstTheme()->SetValue("11");
  dialog.OnFirstThemeChosen();
  // Takes the first gift of theme 11, whatever its id, and remembers it as `gift`.
  dialog.FirstGift()->setCurrentIndex(0);
  const int gift = dialog.FirstGift()->Value().toInt();
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  ASSERT_TRUE(Closed<CardSetDialog>());
  std::filesystem::path kept = card;
  // The damaged file is kept beside the new one, named card.xml.damaged.
  kept += ".damaged";
  EXPECT_EQ(ReadWholeFile(kept), damage);
  TCardSet saved;
  files.LoadCardSet("10001", saved);
  EXPECT_EQ(saved.firstTheme, 11);
  EXPECT_EQ(saved.firstGift, gift);
  // The running engine already holds the saved record without reading the file again.
  EXPECT_EQ(engine->Settings()->CardSet(), saved);
}

// Each list of a set stands beside its own caption, at its left on its row; the second set's
// captions come and go with its lists.
TEST_F(SettingsDialogs, EveryListOfTheSetsHasItsCaptionBesideIt) {
  TCardSet stored = NewCardSet();
  stored.twoSets = false;
  files.SaveCardSet("10001", stored);
  SignedIn();
  CardSetDialog& dialog = CardSet();
  const std::pair<ChoiceBox*, const char*> captioned[] = {
      {dialog.FirstTheme(), "第一套卡："},
      {dialog.FirstGift(), "礼物："},
      {dialog.SecondTheme(), "第二套卡："},
      {dialog.SecondGift(), "礼物："},
  };
  // The caption of a list is the label whose buddy is that list.
  const auto captionOf = [&](const QWidget* list) -> QLabel* {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() == list) return label;
    }
    return nullptr;
  };
  // Both modes are checked. The box is clicked only when its state differs from the wanted mode.
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two ? "two sets" : "one set");
    if (dialog.Check("CheckTwoCard")->isChecked() != two) {
      QTest::mouseClick(dialog.Check("CheckTwoCard"), Qt::LeftButton);
    }
    for (const auto& [list, caption] : captioned) {
      SCOPED_TRACE(list->objectName().toStdString());
      const QLabel* label = captionOf(list);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), QString(caption));
      // A caption is shown exactly when its list is shown.
      EXPECT_EQ(label->isVisible(), list->isVisible());
      if (!list->isVisible()) continue;
      const QRect at = label->geometry();
      const QRect listAt = list->geometry();
      // The caption ends at or before the list's left edge, and its vertical centre lies within
      // the list's height, so both sit on one row.
      EXPECT_LE(at.right(), listAt.left());
      EXPECT_GE(at.center().y(), listAt.top());
      EXPECT_LE(at.center().y(), listAt.bottom());
      // The whole caption is drawn.
      EXPECT_GE(at.width(), label->fontMetrics().horizontalAdvance(label->text()));
      // Never behind the check boxes of the left column.
      for (const char* check : {"CheckTwoCard", "CheckBuy", "CheckSale"}) {
        EXPECT_FALSE(dialog.Check(check)->geometry().intersects(at)) << check;
      }
    }
    EXPECT_TRUE(dialog.SecondTheme()->isVisible() == two);
  }
}

TEST_F(SettingsDialogs, ABadConfirmNamesTheFieldKeepsTheDialogAndChangesNothing) {
  // Each case stores a set that must be refused. Theme 12 has no gifts, and theme 99 is not in the
  // catalogue.
  const struct {
    const char* what;
    int theme0, gift0;
    bool twoSets;
    int theme1, gift1;
    const char* message;
  } cases[] = {
      {"no first theme", 0, 0, false, 0, 0, "请选择第一套卡的风格。"},
      {"a first theme without gifts", 12, 0, false, 0, 0, "请选择第一套卡的礼物。"},
      {"two sets, no second theme", 11, 202, true, 99, 0, "请选择第二套卡的风格。"},
      {"two sets, a second theme without gifts", 11, 202, true, 12, 0, "请选择第二套卡的礼物。"},
      {"two sets, the same set twice", 11, 202, true, 11, 203, "第二套卡不能与第一套卡相同。"},
  };
  SignedIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCardSet stored = NewCardSet();
    stored.firstTheme = c.theme0;
    stored.firstGift = c.gift0;
    stored.twoSets = c.twoSets;
    stored.secondTheme = c.theme1;
    stored.secondGift = c.gift1;
    files.SaveCardSet("10001", stored);
    const std::string before = FileBytes(files.CardSetPath("10001"));
    CardSetDialog& dialog = CardSet();
    // Ticking a box makes a change that would reach the file if the confirm were accepted.
    QTest::mouseClick(dialog.Check("CheckRead"), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_NE(Message(c.message), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FileBytes(files.CardSetPath("10001")), before);
    EXPECT_EQ(SettingsChangedPosted(), 0);
    Dismiss(c.message);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed<CardSetDialog>());
    EXPECT_EQ(FileBytes(files.CardSetPath("10001")), before);  // cancelling changes nothing
  }
}

TEST_F(SettingsDialogs, TheNumericDialogClampsToItsArrowsAndRefusesAnExchangeNumberThatIsNoDigit) {
  TCardNum stored = NewCardNum();
  // Values outside the widgets' ranges. They show clamped: policy 7 as type 2, minimum 12 as 10,
  // maximum 0 as 2, and hours -3 and 30 as 0 and 23.
  stored.drawPolicy = 7;
  stored.drawChancesMin = 12;
  stored.drawChancesMax = 0;
  stored.drawHourFrom = -3;
  stored.drawHourTo = 30;
  stored.alertSound = "/声音/魔卡 提示.wav";
  files.SaveCardNum("10001", stored);
  SignedIn();
  CardNumbersDialog& dialog = CardNum();
  EXPECT_EQ(dialog.windowTitle(), "魔法卡片数字控制");
  EXPECT_TRUE(dialog.CardGetType(2)->isChecked());
  EXPECT_EQ(dialog.CardNumMin()->value(), 10);
  EXPECT_EQ(dialog.CardNumMax()->value(), 2);
  EXPECT_EQ(dialog.CardTimeMin()->value(), 0);
  EXPECT_EQ(dialog.CardTimeMax()->value(), 23);
  EXPECT_EQ(dialog.CardChangeNum()->text(), "1");
  EXPECT_EQ(dialog.CardMax()->text(), "9");
  EXPECT_EQ(dialog.CardMusic()->text(), "/声音/魔卡 提示.wav");
  EXPECT_TRUE(dialog.CardMusic()->isReadOnly());

  const std::string before = FileBytes(files.CardNumPath("10001"));
  // An empty field and a non-digit are refused with the same message, and nothing is written.
  for (const char* typed : {"", "x"}) {
    dialog.CardChangeNum()->setText(typed);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    Dismiss("每次换卡数量请填写一位数字。");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FileBytes(files.CardNumPath("10001")), before);
  }
  dialog.CardChangeNum()->setText("3");
  dialog.CardMax()->setText("-");
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  Dismiss("资源卡数量请填写一位数字。");
  EXPECT_EQ(FileBytes(files.CardNumPath("10001")), before);

  dialog.CardMax()->setText("5");
  QTest::mouseClick(dialog.CardGetType(1), Qt::LeftButton);
  // One step raises the shown maximum from 2 to 3, which the expected record saves.
  dialog.CardNumMax()->stepUp();
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(Closed<CardNumbersDialog>());
  TCardNum expected = stored;
  expected.drawPolicy = 1;
  expected.drawChancesMin = 10;
  expected.drawChancesMax = 3;
  expected.drawHourFrom = 0;
  expected.drawHourTo = 23;
  expected.exchangeBatchMax = 3;
  expected.maxStoredCopies = 5;
  TempFolder beforeFolder;
  WriteFileAtomically(beforeFolder.path() / "num.xml", before);
  EXPECT_EQ(FileBytes(files.CardNumPath("10001")),
            Written(expected, &SettingsFiles::SaveCardNum, &SettingsFiles::CardNumPath,
                    beforeFolder.path() / "num.xml"));

  // A stored upper bound of 0 shows and saves as 2.
  stored.drawChancesMax = 0;
  files.SaveCardNum("10001", stored);
  QTest::mouseClick(CardNum().OkButton(), Qt::LeftButton);
  TCardNum saved;
  files.LoadCardNum("10001", saved);
  EXPECT_EQ(saved.drawChancesMax, 2);
}

TEST_F(SettingsDialogs, TheSoundButtonsChooseAWavFileAndPlayItWithoutWaiting) {
  std::vector<QString> played;
  // The dialog is built on its own. Its player callback records the paths instead of playing a
  // sound.
  CardNumbersDialog dialog(nullptr, NewCardNum(), {},
                           [&](const QString& path) { played.push_back(path); });
  dialog.show();
  const std::filesystem::path wav = data.path() / "提示.wav";
  WriteFileAtomically(wav, "RIFF");
  QTest::mouseClick(dialog.ChooseSoundButton(), Qt::LeftButton);
  auto* chooser = dialog.findChild<QFileDialog*>("SoundChooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "请选择魔卡声音");
  EXPECT_EQ(chooser->nameFilters(), QStringList({"声音文件 (*.wav)"}));
  // Emitting fileSelected directly stands in for picking the file in the chooser.
  chooser->fileSelected(QString::fromStdString(wav.string()));
  EXPECT_EQ(dialog.CardMusic()->text(), QString::fromStdString(wav.string()));
  chooser->reject();
  QTest::mouseClick(dialog.PlaySoundButton(), Qt::LeftButton);
  // Play calls the callback once, with the chosen path, and returns without waiting for the sound.
  EXPECT_EQ(played, std::vector<QString>({QString::fromStdString(wav.string())}));
}

TEST_F(SettingsDialogs, TheGeneralDialogTakesDigitsOnlyForLogCleanAndStartsWithAnEmptyHotKey) {
  TConfig stored = NewConfig();
  stored.closeAtTime = true;
  stored.closeTime = {23, 30, 15};
  stored.closeAction = 1;
  stored.logCleanHours = 6;
  OpenLogin();
  SignIn("10001", "vandri01");
  // The config is saved after sign-in, so the dialog reads it when it opens.
  files.SaveConfig("10001", stored);

  GeneralSettingsDialog& first = Config();
  EXPECT_EQ(first.windowTitle(), "Vandri设置");
  EXPECT_TRUE(first.HotKey()->keySequence().isEmpty());
  EXPECT_TRUE(first.CheckTime()->isChecked());
  EXPECT_EQ(first.CloseTime()->time(), QTime(23, 30, 15));
  EXPECT_EQ(first.CloseAction()->currentText(), "系统关机");
  EXPECT_EQ(first.LogClean()->text(), "6");
  // A key is set and then cancelled. The second opening starts empty again, so the cancel discards
  // it.
  first.HotKey()->setKeySequence(QKeySequence("Ctrl+F9"));
  QTest::mouseClick(first.CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(Closed<GeneralSettingsDialog>());

  GeneralSettingsDialog& dialog = Config();
  EXPECT_TRUE(dialog.HotKey()->keySequence().isEmpty());
  dialog.LogClean()->clear();
  // The field accepts only digits, so of "1a2-b" just "12" remains.
  QTest::keyClicks(dialog.LogClean(), "1a2-b");
  EXPECT_EQ(dialog.LogClean()->text(), "12");
  QTest::keyClick(dialog.LogClean(), Qt::Key_Backspace);
  EXPECT_EQ(dialog.LogClean()->text(), "1");
  QTest::keyClick(dialog.LogClean(), Qt::Key_Backspace);
  // The field is empty at confirm, and the record saves 4 hours.
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  ASSERT_TRUE(Closed<GeneralSettingsDialog>());
  TConfig expected = stored;
  expected.logCleanHours = 4;  // emptied
  TempFolder reference;
  SettingsFiles(reference.path()).SaveConfig("10001", expected);
  // Here the reference is written with no starting file.
  EXPECT_EQ(FileBytes(files.ConfigPath("10001")),
            FileBytes(SettingsFiles(reference.path()).ConfigPath("10001")));

  // "隐" without a key: the window's message, and the dialog stays.
  GeneralSettingsDialog& hide = Config();
  // Hiding needs a boss key, and none is set.
  QTest::mouseClick(hide.HideButton(), Qt::LeftButton);
  Dismiss("QQVandri提示您：请先设置老板键。");
  EXPECT_TRUE(hide.isVisible());
}

TEST_F(SettingsDialogs, ArmingTheBossKeyConfirmsTheGeneralDialog) {
  std::vector<QKeyCombination> armed;
  std::vector<TConfig> confirmed;
  // The first callback receives confirmed records and the second arms the key. Both report
  // success.
  GeneralSettingsDialog dialog(
      nullptr, NewConfig(),
      [&](const TConfig& record) {
        confirmed.push_back(record);
        return true;
      },
      [&](QKeyCombination key) {
        armed.push_back(key);
        return true;
      });
  dialog.open();
  dialog.HotKey()->setKeySequence(QKeySequence("Ctrl+Alt+H"));
  // With a key set, the hide button arms it once and confirms the dialog once, which then closes
  // as Accepted.
  QTest::mouseClick(dialog.HideButton(), Qt::LeftButton);
  EXPECT_EQ(armed, std::vector<QKeyCombination>({Qt::CTRL | Qt::ALT | Qt::Key_H}));
  EXPECT_EQ(confirmed.size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// With the real engine the confirm goes through its settings store: the engine works with the
// new sets from its next step on, without reading the file again.
TEST_F(SettingsDialogs, AConfirmedCardSetReachesTheRunningEngine) {
  realEngine = true;
  OpenLogin();
  SignIn("10001", "vandri01");
  CardEngine* engine = EngineWithCatalogue();
  ASSERT_NE(engine, nullptr);
  CardSetDialog& dialog = CardSet();
  ChoiceBox* themes = dialog.FirstTheme();
  ASSERT_GT(themes->count(), 0);
  // Walks the themes until one has gifts, since the catalogue comes from the real engine.
  for (int i = 0; i < themes->count() && dialog.FirstGift()->count() == 0; ++i) {
    themes->setCurrentIndex(i);
    dialog.OnFirstThemeChosen();
  }
  ASSERT_GT(dialog.FirstGift()->count(), 0);
  dialog.FirstGift()->setCurrentIndex(0);
  // Only the check box state is changed here. The saved secondTheme equals the first theme, as in
  // single-set mode.
  dialog.Check("CheckTwoCard")->setChecked(false);
  const int theme = themes->Value().toInt();
  const int gift = dialog.FirstGift()->Value().toInt();
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  ASSERT_TRUE(Closed<CardSetDialog>());

  TCardSet saved;
  files.LoadCardSet("10001", saved);
  EXPECT_EQ(saved.firstTheme, theme);
  EXPECT_EQ(saved.firstGift, gift);
  EXPECT_EQ(saved.secondTheme, theme);
  EXPECT_EQ(engine->Settings()->CardSet(), saved);
}

TEST_F(SettingsDialogs, TheDialogsOpenOnlyForAnAccount) {
  // StartUp without signing in: no account is open.
  StartUp();
  for (QAction* action :
       {Action("CardSetAction"), Action("CardNumbersAction"), Action("GeneralSettingsAction")}) {
    action->trigger();
  }
  EXPECT_EQ(window->findChild<QDialog*>("CardSetDialog"), nullptr);
  EXPECT_EQ(window->findChild<QDialog*>("CardNumbersDialog"), nullptr);
  EXPECT_EQ(window->findChild<QDialog*>("GeneralSettingsDialog"), nullptr);
}

// The housekeeping of the window, on the virtual clock: the passes are run by hand a minute
// apart instead of by the timer.
class Housekeeping : public SettingsDialogs {
 protected:
  // Each minute moves the clock forward, then runs one pass, standing in for the one-minute timer.
  void PassMinutes(int minutes) {
    for (int i = 0; i < minutes; ++i) {
      clock.Advance(std::chrono::minutes(1));
      Only<ScheduledClose>()->Pass();
    }
  }
  // The general dialog confirmed with a power-off at `time`.
  void PowerOffAt(QTime time) {
    GeneralSettingsDialog& dialog = Config();
    dialog.CheckTime()->setChecked(true);
    dialog.CloseTime()->setTime(time);
    // Index 1 is power-off, which an earlier test shows as the text for closeAction 1. Index 0
    // closes the program.
    dialog.CloseAction()->setCurrentIndex(1);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  }
};

TEST_F(Housekeeping, TheLogIsClearedFourHoursAfterTheLoginAndAgainEveryFourHours) {
  SignedIn();
  ScheduledClose* schedule = Only<ScheduledClose>();
  ASSERT_TRUE(schedule->IsStarted());
  // 60000 ms, one pass a minute.
  EXPECT_EQ(schedule->Timer()->interval(), 60000);
  window->AddLog("2023/11/15 06:13:21 [魔卡]读取主人信息完毕。");
  // After 239 passes the log is still kept. The 240th pass, four hours after login, clears it.
  PassMinutes(239);
  EXPECT_FALSE(Part<QPlainTextEdit>("LogView")->toPlainText().isEmpty());
  PassMinutes(1);
  EXPECT_TRUE(Part<QPlainTextEdit>("LogView")->toPlainText().isEmpty());
  window->AddLog("2023/11/15 10:14:00 [魔卡]读取主人信息完毕。");
  // A second sign-in reuses the schedule, and its count goes on, so the next clear comes 240
  // passes after the last one.
  SignIn("10002", "vandri02");  // no second schedule, and this one goes on
  EXPECT_EQ(window->findChildren<ScheduledClose*>().size(), 1);
  PassMinutes(239);
  EXPECT_FALSE(Part<QPlainTextEdit>("LogView")->toPlainText().isEmpty());
  PassMinutes(1);
  EXPECT_TRUE(Part<QPlainTextEdit>("LogView")->toPlainText().isEmpty());
}

TEST_F(Housekeeping, TheCloseTimeSavedInTheDialogActsAtTheNextPasses) {
  // The clock starts at 06:13:20 Beijing time.
  SignedIn();
  // The clock starts at 06:13:20. Six passes reach 06:19:20, and the seventh reaches 06:20:20, the
  // first pass at or after 06:20.
  PowerOffAt(QTime(6, 20, 0));
  PassMinutes(6);  // 06:19:20
  EXPECT_EQ(power.poweredOff, 0);
  PassMinutes(1);
  EXPECT_EQ(power.poweredOff, 1);
  // Passes after the close time do not power off a second time.
  PassMinutes(20);  // 06:40:20
  EXPECT_EQ(power.poweredOff, 1);

  // Moved to 06:50 and to closing the program.
  GeneralSettingsDialog& again = Config();
  again.CloseTime()->setTime(QTime(6, 50, 0));
  again.CloseAction()->setCurrentIndex(0);
  QTest::mouseClick(again.OkButton(), Qt::LeftButton);
  // Closing the window is what ends the program, so the close action sets `ended`.
  power.onClose = [this] { window->close(); };
  PassMinutes(9);  // 06:49:20
  EXPECT_EQ(power.closed, 0);
  PassMinutes(1);
  EXPECT_EQ(power.closed, 1);
  EXPECT_EQ(power.poweredOff, 1);
  EXPECT_TRUE(QTest::qWaitFor([this] { return ended; }, kWaitMs));  // the program ends
  EXPECT_FALSE(window->isVisible());
}

// With several accounts the first one's settings say when the program closes, whichever
// account is shown when the time comes.
TEST_F(Housekeeping, TheFirstAccountsCloseTimeHoldsWhileAnotherIsShown) {
  SignedIn();
  PowerOffAt(QTime(6, 20, 0));
  Action("AddAccountAction")->trigger();
  SignIn("10002", "vandri02");
  const QWidget* shown = Part<QStackedWidget>("AccountPages")->currentWidget();
  ASSERT_EQ(shown->findChild<QLabel*>("UserQQ")->text(), "10002");
  // Seven passes reach 06:20:20. The first account's power-off acts even though account 10002 is
  // shown.
  PassMinutes(7);  // 06:20:20
  EXPECT_EQ(power.poweredOff, 1);
}

}  // namespace
}  // namespace vandri::app::test
