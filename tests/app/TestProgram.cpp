/*
 * Tests how the program starts: parsing its command line, building the note of practice accounts,
 * choosing the locale of Qt's own texts, and running its practice mode end to end. The practice
 * helpers build on one another. StartPractice builds a Program under a temporary home, SignIn
 * drives its login dialog, FilledTable waits for a named table to get rows, and SecondSafeSlot and
 * StoreTheFirstCard combine them. The persistence tests start a Program, destroy it, then start
 * another on the same home and compare world.json with the account's ledger. Whatever appears
 * later is waited for with QTest::qWaitFor up to kWaitMs.
 */
#include <httplib.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "app/dialogs/LoginDialog.h"
#include "app/dialogs/VerificationPrompt.h"
#include "app/main/AppOptions.h"
#include "app/main/Program.h"
#include "app/main/QtTranslations.h"
#include "app/views/BoxModel.h"
#include "app/views/GameViews.h"
#include "core/ledger/AccountRecords.h"
#include "core/ledger/Ledger.h"
#include "core/session/AtomicFile.h"
#include "sim/WorldFile.h"

namespace vandri::app::test {
namespace {

// Options are accepted in any order, and a value may follow its option as the next argument or
// after "=".
TEST(AppOptions, TheCommandLineTakesHomePracticeAccountsHelpAndVersion) {
  const AppOptions all =
      ParseAppOptions({"--home", "/tmp/x", "--practice", "--accounts", "3", "--help", "--version"});
  EXPECT_EQ(all.home, "/tmp/x");
  EXPECT_TRUE(all.practice && all.help && all.version);
  EXPECT_EQ(all.practiceAccounts, 3);
  EXPECT_EQ(ParseAppOptions({"--home=/d"}).home, "/d");
  const AppOptions none = ParseAppOptions({});
  // With no arguments, practice is off, home is unset and both counts test false.
  EXPECT_FALSE(none.practice || none.home || none.practiceAccounts || none.practiceCodes);
  // A bare "--practice-codes" with no number takes 10.
  EXPECT_EQ(ParseAppOptions({"--practice", "--practice-codes"}).practiceCodes, 10);
  EXPECT_EQ(ParseAppOptions({"--practice-codes=3", "--practice"}).practiceCodes, 3);
  EXPECT_EQ(ParseAppOptions({"--practice", "--practice-codes", "4"}).practiceCodes, 4);
  // Each of these throws UsageError: --home with no value or an empty one, an unknown option, a
  // bare word, --accounts or --practice-codes without --practice, and counts of 0, 501 or a
  // non-number.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--home"},
                                              {"--home="},
                                              {"--verbose"},
                                              {"run"},
                                              {"--accounts", "3"},
                                              {"--practice", "--accounts", "0"},
                                              {"--practice", "--accounts", "x"},
                                              {"--practice", "--accounts", "501"},
                                              {"--practice-codes"},
                                              {"--practice", "--practice-codes=0"},
                                              {"--practice", "--practice-codes", "x"}}) {
    EXPECT_THROW(ParseAppOptions(bad), UsageError) << bad.front();
  }
}

TEST(AppOptions, ThePracticeNoteListsAFewAccountsWhole) {
  // A short list is joined whole after the heading, one space between pairs.
  EXPECT_EQ(PracticeAccountsNote({"10001 / vandri01", "10002 / vandri02"}),
            "练习服务器帐号与密码： 10001 / vandri01 10002 / vandri02");
  std::vector<std::string> many;
  for (int n = 1; n <= 50; ++n) {
    many.push_back(std::to_string(10000 + n) + " / p" + std::to_string(n));
  }
  // Fifty pairs give the first two, an ellipsis, the last, and the total in brackets.
  EXPECT_EQ(PracticeAccountsNote(many),
            "练习服务器帐号与密码： 10001 / p1 10002 / p2 … 10050 / p50（共50个）");
  // Three pairs are still listed whole.
  many.resize(3);
  EXPECT_EQ(PracticeAccountsNote(many), "练习服务器帐号与密码： 10001 / p1 10002 / p2 10003 / p3");
}

TEST(QtTexts, AChineseSystemKeepsItsChineseAndAnyOtherGetsSimplifiedChinese) {
  // zh_CN and zh_TW are kept as they are; English, German and the C locale all get zh_CN.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}, {"en_US", "zh_CN"},
      {"C", "zh_CN"},     {"de_DE", "zh_CN"},
  };
  for (const auto& [system, chosen] : cases) {
    EXPECT_EQ(QtTextsLocale(QLocale(system)).name(), QString(chosen)) << system;
  }
}

// The program's message boxes are Chinese to their buttons (the test program installs Qt's
// texts as the program does).
TEST(QtTexts, TheStandardButtonsReadInChinese) {
  // This depends on the test program having installed Qt's translations, as its leading comment
  // says.
  QMessageBox notice(QMessageBox::Information, "提示", "QQVandri提示您：请先设置老板键。",
                     QMessageBox::Ok);
  EXPECT_EQ(notice.button(QMessageBox::Ok)->text(), "确定");
  QMessageBox question(QMessageBox::Question, "提示", "?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(question.button(QMessageBox::Yes)->text().startsWith("是"));
  EXPECT_TRUE(question.button(QMessageBox::No)->text().startsWith("否"));
}

TEST(PracticeMode, TheProgramPlaysItsOwnPracticeServerAndOffersItsAccounts) {
  TempFolder home;
  AppOptions options;
  options.home = home.path().string();
  options.practice = true;
  // No --accounts is given, so the two default accounts are offered; every host points at one
  // local practice server.
  Program program(*qobject_cast<QApplication*>(QCoreApplication::instance()), options);
  const AppContext& context = program.Context();
  EXPECT_EQ(context.dataFolder, home.path() / "practice");
  EXPECT_TRUE(context.hosts.loginHost.starts_with("http://127.0.0.1:"));
  EXPECT_EQ(context.hosts.gameCgiHost, context.hosts.loginHost);
  EXPECT_EQ(context.hosts.makerApiHost, context.hosts.loginHost);
  EXPECT_EQ(context.offeredAccounts, (std::vector<std::string>{"10001", "10002"}));

  LoginDialog* login = nullptr;
  // The login dialog is created after the Program constructor returns, so the test polls for it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (login = program.Window().findChild<LoginDialog*>()) != nullptr; }, kWaitMs));
  EXPECT_TRUE(program.Window().isVisible());
  EXPECT_EQ(login->QqBox()->count(), 2);
  const auto* note = login->findChild<QLabel*>("AccountsNote");
  ASSERT_NE(note, nullptr);
  // Each pair held together by no-break spaces.
  EXPECT_TRUE(note->text().contains(QString::fromUtf8("10001\u00A0/\u00A0vandri01")))
      << note->text().toStdString();
}

// The program of `vandri --home <home> --practice <more>`.
std::unique_ptr<Program> StartPractice(const TempFolder& home, std::vector<std::string> more = {}) {
  // The fixed prefix comes first, and extra arguments are appended after it.
  std::vector<std::string> args = {"--home", home.path().string(), "--practice"};
  args.insert(args.end(), more.begin(), more.end());
  return std::make_unique<Program>(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                                   ParseAppOptions(args));
}

// Signs a practice account in through the login dialog, as a player does.
void SignIn(Program& program, const QString& qq, const QString& password) {
  LoginDialog* login = nullptr;
  // The dialog must exist and be visible before any field is touched.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        login = program.Window().findChild<LoginDialog*>();
        return login != nullptr && login->isVisible();
      },
      kWaitMs));
  login->PasswordEdit()->setFocus();
  login->QqBox()->setEditText(qq);
  // Once the account is entered, QQUserExit is called, and the password is typed only after
  // IsChecking turns false, so the login click does not land while that check runs.
  login->QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login->IsChecking(); }, kWaitMs));
  login->PasswordEdit()->setText(password);
  QTest::mouseClick(login->LoginButton(), Qt::LeftButton);
}

QTableView* FilledTable(Program& program, const char* name) {
  QTableView* table = nullptr;
  // EXPECT rather than ASSERT, so a timeout returns nullptr (or a table with no rows) and callers
  // must check it.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        table = program.Window().findChild<QTableView*>(name);
        return table != nullptr && table->model()->rowCount() > 0;
      },
      kWaitMs))
      << name;
  return table;
}

// The safe box's second slot, empty in a new world, as a start shows it.
QString SecondSafeSlot(Program& program) {
  SignIn(program, "10001", "vandri01");
  QTableView* store = FilledTable(program, "storebox");
  // "?" on timeout makes the caller's comparison fail without dereferencing a null table.
  return store == nullptr ? "?" : Cell(store, 1, 1);
}

// Signs 10001 in and moves its first card into the safe box by the card page's button, which
// the practice world and the account's ledger both record; answers the card's name.
QString StoreTheFirstCard(const TempFolder& home) {
  auto program = StartPractice(home);
  // The second safe slot must start empty, which proves the world is new.
  EXPECT_EQ(SecondSafeSlot(*program), "");
  QTableView* change = FilledTable(*program, "changebox");
  if (change == nullptr) return {};
  const QString moved = Cell(change, 0, 1);
  BoxModel& box = program->Window().findChild<GameViews*>()->changebox();
  // Row 0 is checked through the model's CheckStateRole before the store button is clicked.
  box.setData(box.index(0, 0), Qt::Checked, Qt::CheckStateRole);
  QTest::mouseClick(program->Window().findChild<QPushButton*>("StoreButton"), Qt::LeftButton);
  QTableView* store = FilledTable(*program, "storebox");
  // The move is done once the safe box's second slot shows the moved card's name. The program is
  // destroyed on return, so later reads of its files come after it closes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(store, 1, 1) == moved; }, kWaitMs));
  return moved;
}

std::vector<LedgerRow> StorageMoves(const std::filesystem::path& ledger) {
  std::vector<LedgerRow> moves;
  // The ledger is opened read-only and only rows of kind "storage_move" are kept.
  Ledger(ledger, Ledger::Access::kRead).ForEachRow("", "", [&](const LedgerRow& row) {
    if (row.kind == "storage_move") moves.push_back(row);
  });
  return moves;
}

// The files of `folder` whose names begin with `start`.
std::vector<std::filesystem::path> FilesStarting(const std::filesystem::path& folder,
                                                 const std::string& start) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(start)) found.push_back(entry.path());
  }
  return found;
}

TEST(PracticeMode, TheWorldAndTheLedgerGoOnTogetherFromOneStartToTheNext) {
  TempFolder home;
  const std::filesystem::path practice = home.path() / "practice";
  const QString moved = StoreTheFirstCard(home);
  ASSERT_FALSE(moved.isEmpty());
  // ASSERT_EQ inside this lambda ends only the lambda, not the test. Exactly one move to "safe"
  // must be recorded, matching the card id in world.json's second safe slot and the card's name.
  const auto agree = [&] {
    const sim::World world = sim::WorldFromJson(ReadWholeFile(practice / "world.json"));
    const std::vector<LedgerRow> moves = StorageMoves(LedgerPath(practice, "10001"));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].box, "safe");
    EXPECT_EQ(moves[0].card, world.accounts.at("10001").storebox[1].cardId);
    EXPECT_EQ(moves[0].name, moved.toStdString());
  };
  agree();

  auto again = StartPractice(home);
  // A second start over the same home shows the card still in the safe box.
  EXPECT_EQ(SecondSafeSlot(*again), moved);
  // The program is closed before the files are checked again: the second run adds no move.
  again.reset();
  agree();
  // When world and ledger agree, no old ledger is set aside.
  EXPECT_EQ(FilesStarting(practice / "card" / "10001", "ledger-").size(), 0u);
}

// A world file that cannot be read, or none beside an old ledger (a practice folder of an
// earlier version): the practice begins afresh, and the old world and ledger are kept aside.
TEST(PracticeMode, AWorldBegunAfreshSetsTheOldLedgerAsideAndSaysSo) {
  // The first case writes a truncated world text; nullptr stands for removing world.json
  // altogether.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"format\": 1, \"seed\"", "[系统]练习服务器的存档无法读取，已另存为world-damaged-"},
      {nullptr, "[系统]练习服务器没有存档，练习从头开始；各帐号原来的记录已另存为ledger-"},
  };
  for (const auto& [worldText, note] : cases) {
    SCOPED_TRACE(note);
    TempFolder home;
    const std::filesystem::path practice = home.path() / "practice";
    const std::filesystem::path ledger = LedgerPath(practice, "10001");
    // A first run records one move, so there is an old ledger to set aside.
    ASSERT_FALSE(StoreTheFirstCard(home).isEmpty());
    if (worldText != nullptr) {
      WriteFileAtomically(practice / "world.json", worldText);
    } else {
      std::filesystem::remove(practice / "world.json");
    }

    auto program = StartPractice(home);
    QString log;
    // Text is gathered from every pane named LogView, since the note may appear in any of them.
    for (const auto* pane : program->Window().findChildren<QPlainTextEdit*>("LogView"))
      log += pane->toPlainText();
    EXPECT_TRUE(log.contains(QString::fromUtf8(note))) << log.toStdString();
    // The old ledger has left its path: exactly one "ledger-" file holds it.
    EXPECT_FALSE(std::filesystem::exists(ledger));
    const auto aside = FilesStarting(ledger.parent_path(), "ledger-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(StorageMoves(aside[0]).size(), 1u);  // the old world's records, whole
    if (worldText != nullptr) {
      const auto damaged = FilesStarting(practice, "world-damaged-");
      ASSERT_EQ(damaged.size(), 1u);
      // The damaged world is kept byte for byte.
      EXPECT_EQ(ReadWholeFile(damaged[0]), worldText);
    }
    // The new world starts with an empty safe box.
    EXPECT_EQ(SecondSafeSlot(*program), "");  // a new world, and a new ledger under it
    program.reset();
    // After closing, the fresh ledger holds no moves.
    EXPECT_TRUE(StorageMoves(ledger).empty());
  }
}

// The game asks for a code now and then; --practice-codes lets a newcomer meet that prompt.
TEST(PracticeMode, ThePracticeCodesOptionBringsTheVerificationPrompt) {
  TempFolder home;
  // StartPractice already adds --practice, which --practice-codes needs.
  auto program = StartPractice(home, {"--practice-codes=2"});
  SignIn(*program, "10001", "vandri01");
  QPointer<VerificationPrompt> prompt;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The prompt is searched among all widgets, not only the window's children; the QPointer
        // becomes null if the prompt is deleted.
        for (QWidget* widget : QApplication::allWidgets()) {
          auto* open = dynamic_cast<VerificationPrompt*>(widget);
          if (open != nullptr && open->isVisible()) prompt = open;
        }
        return !prompt.isNull();
      },
      kWaitMs));
  EXPECT_FALSE(prompt->CodeImage()->pixmap().isNull());
  // The code its picture shows, as the practice server tells a test.
  httplib::Client admin(program->Context().hosts.captchaHost);
  // The practice server's captcha host answers this path with the code its picture shows.
  const auto shown = admin.Get("/__sim/captcha");
  ASSERT_TRUE(shown);
  const std::string& body = shown->body;  // {"code":"ABCD"}
  ASSERT_NE(body.find(":\""), std::string::npos) << body;
  // The four characters after the first `:"` are taken as the code.
  const std::size_t open = body.find(":\"") + 2;
  QTest::keyClicks(prompt->CodeEdit(), QString::fromStdString(body.substr(open, 4)));
  QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
  // After OK the prompt is gone, either deleted or hidden.
  EXPECT_TRUE(prompt.isNull() || !prompt->isVisible());
}

}  // namespace
}  // namespace vandri::app::test
