/*
 * Exercises SettingsFiles, which keeps three XML records per account number: card.xml and num.xml
 * under card/<number>/, and <number>.xml under vd/ for the general TConfig. A save writes
 * byte-exact text, a load fills a record from elements matched without regard to case, and a
 * missing file gives the new-account defaults without writing anything. The tests cover read
 * defaults, in-place updates, GBK sound paths, refusals that leave both the record and the file
 * unchanged, copies kept of damaged files, readiness checks, and the key ranges enforced by
 * SetSetting and RangeOfKey.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/session/AtomicFile.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsText.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

// An account number made only of digits; the paths below embed it, as in vd/12345678.xml.
constexpr const char* kQQ = "12345678";

class SettingsFilesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // files is built from folder.path(), so folder must be declared first, because members are
  // initialised in declaration order.
  SettingsFiles files{folder.path()};

  // Writes raw content without going through SettingsFiles, so tests can plant hand-made or
  // damaged files.
  void Put(const std::filesystem::path& path, const std::string& content) {
    WriteFileAtomically(path, content);
  }
  std::string Get(const std::filesystem::path& path) { return ReadWholeFile(path); }
};

TEST_F(SettingsFilesTest, FreshSavesAreByteExact) {
  files.SaveCardSet(kQQ, NewCardSet());
  // The card file is declared windows-1252 and lists every element in a fixed order with the
  // element names' own casing; every Check flag of a new account is True, and the themes and gifts
  // are 0.
  EXPECT_EQ(Get(folder.path() / "card" / kQQ / "card.xml"),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?><CardSet>"
            "<CheckRead>True</CheckRead><CheckChange>True</CheckChange>"
            "<Check_User_Get>True</Check_User_Get><Check_Stove_Refine>True</Check_Stove_Refine>"
            "<Check_Stove_Steal>True</Check_Stove_Steal><Check_Card_get>True</Check_Card_get>"
            "<CheckBuy>True</CheckBuy><CheckSale>True</CheckSale>"
            "<Check_stove_pin>True</Check_stove_pin><CheckTwoCard>True</CheckTwoCard>"
            "<card_theme_0>0</card_theme_0><Card_gift_0>0</Card_gift_0>"
            "<card_theme_1>0</card_theme_1><card_gift_1>0</card_gift_1>"
            "<Friend_0></Friend_0><Friend_1></Friend_1>"
            "<Check_card_colleaction_add>True</Check_card_colleaction_add>"
            "<check_user_money_draw>True</check_user_money_draw></CardSet>");

  TCardNum num = NewCardNum();
  num.alertSound = "C:\\Sound\\a b.wav";
  files.SaveCardNum(kQQ, num);
  // The sound path is percent-encoded with + for the space, so C:\Sound\a b.wav becomes
  // C%3A%5CSound%5Ca+b.wav; a new account has CardMax 9 and CardChangeNum 1.
  EXPECT_EQ(Get(folder.path() / "card" / kQQ / "num.xml"),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?><CardNum>"
            "<GetCardType>0</GetCardType><CardNumMin>0</CardNumMin><CardNumMax>0</CardNumMax>"
            "<CardTimeMin>0</CardTimeMin><CardTimeMax>0</CardTimeMax><CardMax>9</CardMax>"
            "<CardChangeNum>1</CardChangeNum><CardMusic>C%3A%5CSound%5Ca+b.wav</CardMusic>"
            "</CardNum>");

  TConfig config = NewConfig();
  config.closeTime = {23, 30, 0};
  files.SaveConfig(kQQ, config);
  // Unlike the card files, the general file is declared utf-8, is named after the account, and
  // writes closeTime as HH:MM:SS.
  EXPECT_EQ(Get(folder.path() / "vd" / "12345678.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><Config>"
            "<CheckAction>False</CheckAction><CheckPlay>False</CheckPlay>"
            "<CheckReplay>True</CheckReplay><CheckPopo>True</CheckPopo>"
            "<CheckTime>False</CheckTime><Action>0</Action><CloseAction>0</CloseAction>"
            "<CloseTime>23:30:00</CloseTime><LogClean>4</LogClean></Config>");
}

TEST_F(SettingsFilesTest, MissingFilesGiveNewAccountDefaultsAndWriteNothing) {
  TCardSet set;
  set.readMarket = false;
  set.firstTheme = 7;
  // A missing file replaces the whole record with NewCardSet rather than merging into it, so
  // readMarket and firstTheme, set beforehand, are overwritten.
  files.LoadCardSet(kQQ, set);
  EXPECT_EQ(set, NewCardSet());
  EXPECT_TRUE(set.twoSets);

  TCardNum num;
  num.maxStoredCopies = 3;
  files.LoadCardNum(kQQ, num);
  EXPECT_EQ(num.maxStoredCopies, 9);
  EXPECT_EQ(num.exchangeBatchMax, 1);

  TConfig config;
  config.repeatSound = false;
  files.LoadConfig(kQQ, config);
  EXPECT_EQ(config, NewConfig());
  EXPECT_EQ(config.logCleanHours, 4);
  // Loading from missing files creates neither the card folder nor the vd folder.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "card"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "vd"));
}

TEST_F(SettingsFilesTest, MissingOrInvalidKeysTakeTheirReadDefaults) {
  // "no" and "yes" read as booleans, while "maybe" does not and falls back to the read default;
  // "12x" is not a number and gives 0, and -5 is kept because the file reader applies no range.
  Put(files.CardSetPath(kQQ),
      "<?xml version=\"1.0\"?><CardSet><CheckRead>no</CheckRead><CheckBuy>yes</CheckBuy>"
      "<CheckSale>maybe</CheckSale><card_theme_0>12x</card_theme_0>"
      "<card_theme_1>-5</card_theme_1></CardSet>");
  TCardSet set;
  files.LoadCardSet(kQQ, set);
  EXPECT_FALSE(set.readMarket);
  EXPECT_TRUE(set.buyCards);
  EXPECT_TRUE(set.sellCards);  // not a bool: read default true
  EXPECT_FALSE(set.twoSets);   // absent: read default false
  EXPECT_EQ(set.firstTheme, 0);
  EXPECT_EQ(set.secondTheme, -5);

  Put(files.ConfigPath(kQQ),
      "<Config><CheckAction>True</CheckAction><LogClean>0</LogClean></Config>");
  TConfig config;
  files.LoadConfig(kQQ, config);
  EXPECT_TRUE(config.actAfterPrompt);
  EXPECT_FALSE(config.repeatSound);  // absent: false, unlike a missing file
  EXPECT_FALSE(config.trayBalloons);
  EXPECT_EQ(config.logCleanHours, 0);
  // An absent CloseTime reads as the all-zero TimeOfDay.
  EXPECT_EQ(config.closeTime, TimeOfDay{});
}

TEST_F(SettingsFilesTest, NamesMatchWithoutCaseAndAreUpdatedInPlace) {
  // The elements differ only in case from the names SettingsFiles writes, and MyNote is an element
  // it does not know.
  Put(files.CardSetPath(kQQ),
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><CardSet>"
      "<Check_Card_Get>False</Check_Card_Get><Check_Stove_pin>False</Check_Stove_pin>"
      "<MyNote>keep me</MyNote></CardSet>");
  TCardSet set;
  files.LoadCardSet(kQQ, set);
  EXPECT_FALSE(set.collectFromFriendStoves);
  EXPECT_FALSE(set.pinFriendStoves);

  set.collectFromFriendStoves = true;
  files.SaveCardSet(kQQ, set);
  const std::string saved = Get(files.CardSetPath(kQQ));
  // An rfind starting at 0 can match only at the very start, so this is a prefix check: matched
  // elements keep their name and place, MyNote stays, and the missing elements follow, beginning
  // with CheckRead.
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?><CardSet>"
                        "<Check_Card_Get>True</Check_Card_Get>"
                        "<Check_Stove_pin>False</Check_Stove_pin><MyNote>keep me</MyNote>"
                        "<CheckRead>True</CheckRead>",
                        0),
            0u)
      << saved;
  // The canonical spellings are not added a second time next to the differently cased elements.
  EXPECT_EQ(saved.find("Check_Card_get"), std::string::npos);
  EXPECT_EQ(saved.find("Check_stove_pin"), std::string::npos);

  TCardSet again;
  files.LoadCardSet(kQQ, again);
  EXPECT_EQ(again, set);
}

TEST_F(SettingsFilesTest, TheGeneralFileDropsExtraElements) {
  // Unlike the card file, the general file does not keep unknown elements: Extra is gone after a
  // load and a save, while LogClean 2 survives.
  Put(files.ConfigPath(kQQ), "<Config><Extra>1</Extra><LogClean>2</LogClean></Config>");
  TConfig config;
  files.LoadConfig(kQQ, config);
  files.SaveConfig(kQQ, config);
  const std::string saved = Get(files.ConfigPath(kQQ));
  EXPECT_EQ(saved.find("Extra"), std::string::npos);
  EXPECT_NE(saved.find("<LogClean>2</LogClean>"), std::string::npos);
}

TEST_F(SettingsFilesTest, FriendNumbersAreHeldAsElevenCharacters) {
  TCardSet set;
  set.firstFriend = "123456789012345";
  files.SaveCardSet(kQQ, set);
  // On save a friend number is cut to its first 11 characters, so 15 digits become 11.
  EXPECT_NE(Get(files.CardSetPath(kQQ)).find("<Friend_0>12345678901</Friend_0>"),
            std::string::npos);

  Put(files.CardSetPath(kQQ), "<CardSet><friend_1>999999999999</friend_1></CardSet>");
  // The same 11-character cut applies on load, and lowercase friend_1 still matches.
  files.LoadCardSet(kQQ, set);
  EXPECT_EQ(set.secondFriend, "99999999999");
  // firstFriend held a value from before, but the file has no Friend_0, so the load empties it.
  EXPECT_EQ(set.firstFriend, "");
}

TEST_F(SettingsFilesTest, SoundPathsRoundTripAndOldGbkFilesRead) {
  TCardNum num;
  num.alertSound = "/home/\xE7\x94\xA8\xE6\x88\xB7/my sounds/\xE9\xAD\x94\xE5\x8D\xA1.wav";
  // A UTF-8 path with non-ASCII folder and file names must read back byte for byte.
  files.SaveCardNum(kQQ, num);
  TCardNum back;
  files.LoadCardNum(kQQ, back);
  EXPECT_EQ(back.alertSound, num.alertSound);

  // The Windows client wrote the GBK bytes of "D:\魔卡.wav".
  Put(files.CardNumPath(kQQ), "<CardNum><CardMusic>D%3A%5C%C4%A7%BF%A8.wav</CardMusic></CardNum>");
  files.LoadCardNum(kQQ, back);
  // The percent-decoded bytes are taken as GBK and converted to UTF-8 in the record.
  EXPECT_EQ(back.alertSound, "D:\\\xE9\xAD\x94\xE5\x8D\xA1.wav");
}

TEST_F(SettingsFilesTest, SoundPathsAreWrittenInGbkAndReadAsGbkFirst) {
  TCardNum num;
  num.alertSound = "/home/用户/my sounds/魔卡.wav";
  files.SaveCardNum(kQQ, num);
  // A save converts the UTF-8 path to GBK before percent-encoding, so the stored bytes differ from
  // those the record holds; / becomes %2F and the space becomes +.
  EXPECT_NE(
      Get(files.CardNumPath(kQQ))
          .find("<CardMusic>%2Fhome%2F%D3%C3%BB%A7%2Fmy+sounds%2F%C4%A7%BF%A8.wav</CardMusic>"),
      std::string::npos)
      << Get(files.CardNumPath(kQQ));

  const std::pair<const char*, const char*> cases[] = {
      {"C%3A%5C%C2%BC%5Ca.wav", "C:\\录\\a.wav"},         // GBK C2 BC is valid UTF-8 as well ("¼")
      {"%2Fhome%2Fu%2F%E5%A3%B0.wav", "/home/u/声.wav"},  // an earlier build's UTF-8
      {"ding.wav", "ding.wav"},
  };
  // The first case decodes as either encoding and must come out as GBK, the second comes out as
  // UTF-8, and plain ASCII passes through unchanged.
  for (const auto& [stored, path] : cases) {
    Put(files.CardNumPath(kQQ),
        std::string("<CardNum><CardMusic>") + stored + "</CardMusic></CardNum>");
    TCardNum back;
    files.LoadCardNum(kQQ, back);
    EXPECT_EQ(back.alertSound, path) << stored;
  }
  Put(files.CardNumPath(kQQ), "<CardNum><CardMusic>%FF%FF%FF</CardMusic></CardNum>");
  TCardNum back;
  EXPECT_THROW(files.LoadCardNum(kQQ, back), SettingsError);  // neither GBK nor UTF-8
}

TEST_F(SettingsFilesTest, ASoundPathThatGbkCannotHoldIsRefused) {
  TCardNum num;
  num.maxStoredCopies = 5;
  // Saved first with a path that fits GBK, so `before` holds a valid num.xml to compare against.
  files.SaveCardNum(kQQ, num);
  const std::string before = Get(files.CardNumPath(kQQ));
  num.alertSound = "/home/u/\xF0\x9F\x94\x94.wav";  // a bell emoji
  // The refused save must not touch the file: it stays byte for byte as the earlier save left it.
  EXPECT_THROW(files.SaveCardNum(kQQ, num), SettingsError);
  EXPECT_EQ(Get(files.CardNumPath(kQQ)), before);

  SettingsRecords records;
  // SetSetting applies the same check, matches the key without regard to case, and leaves the path
  // empty when it refuses.
  EXPECT_THROW(SetSetting(records, "cardmusic", num.alertSound), SettingsError);
  EXPECT_EQ(records.cardNum.alertSound, "");
  SetSetting(records, "CardMusic", "/home/u/铃.wav");
  EXPECT_EQ(records.cardNum.alertSound, "/home/u/铃.wav");
}

TEST_F(SettingsFilesTest, AFailedLoadLeavesTheRecordAsItWas) {
  struct Case {
    const char* content;
    const char* why;
  };
  // Each content must fail with a SettingsError that names num.xml, even where a valid CardMax
  // comes before the broken part.
  const Case numCases[] = {
      {"<CardNum><CardMax>3</CardMax><CardMusic>a%G</CardMusic></CardNum>", "broken %"},
      {"<CardNum><CardMax>3</CardMax>", "not well-formed"},
      {"", "no root element"},
  };
  TCardNum before;
  before.maxStoredCopies = 5;
  before.alertSound = "ding.wav";
  for (const auto& c : numCases) {
    Put(files.CardNumPath(kQQ), c.content);
    TCardNum record = before;
    try {
      files.LoadCardNum(kQQ, record);
      ADD_FAILURE() << c.why << ": no error";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find("num.xml"), std::string::npos) << e.what();
    }
    // The copy passed in must equal `before` afterwards, so a failed load never leaves a
    // half-filled record.
    EXPECT_EQ(record, before) << c.why;
    EXPECT_EQ(Get(files.CardNumPath(kQQ)), c.content) << "the file must stay untouched";
  }

  // A time out of range, a word, minutes past 59 or a lone hour each fails the whole load, and
  // LogClean 9 from the same file is not applied either.
  for (const char* time : {"25:00:00", "noon", "12:61", "12"}) {
    Put(files.ConfigPath(kQQ),
        std::string("<Config><LogClean>9</LogClean><CloseTime>") + time + "</CloseTime></Config>");
    TConfig config;
    EXPECT_THROW(files.LoadConfig(kQQ, config), SettingsError) << time;
    EXPECT_EQ(config, TConfig{}) << time;
  }
}

TEST_F(SettingsFilesTest, CloseTimeReadsTheLongTimeFormat) {
  // Accepted forms: HH:MM:SS, H:MM without seconds, and a time where only the seconds are nonzero;
  // the lowercase element name still matches.
  const std::pair<const char*, TimeOfDay> cases[] = {
      {"23:30:00", {23, 30, 0}}, {"7:05", {7, 5, 0}}, {"00:00:59", {0, 0, 59}}};
  for (const auto& [text, time] : cases) {
    Put(files.ConfigPath(kQQ), std::string("<Config><closetime>") + text + "</closetime></Config>");
    TConfig config;
    files.LoadConfig(kQQ, config);
    EXPECT_EQ(config.closeTime, time) << text;
  }
}

TEST_F(SettingsFilesTest, AccountNumbersThatAreNotDigitsNameNoFile) {
  TCardSet set;
  TCardNum num;
  // A slash or "..", a trailing space and an empty string are all refused before any path is
  // formed; the folder stays empty afterwards, so nothing was created.
  for (const char* qq : {"ab12345/..", "../12345", "12345 ", ""}) {
    EXPECT_THROW(files.SaveCardSet(qq, set), SettingsError) << qq;
    EXPECT_THROW(files.LoadCardNum(qq, num), SettingsError) << qq;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  // Before anyone signs in, the general settings are simply left alone.
  TConfig config;
  config.logCleanHours = 1;
  // An empty number is treated differently for the general file: load and save do nothing and
  // throw nothing, unlike the card calls above.
  files.LoadConfig("", config);
  files.SaveConfig("", config);
  EXPECT_EQ(config.logCleanHours, 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SettingsFilesTest, AnUnwritableFolderFailsTheSave) {
  // A plain file named card stands where the card folder must be created, and the save reports
  // this as a SettingsError.
  Put(folder.path() / "card", "a file where the folder should be");
  EXPECT_THROW(files.SaveCardSet(kQQ, TCardSet{}), SettingsError);
}

TEST_F(SettingsFilesTest, AValueIsTheWholeTextAndASaveRewritesOnlyWhatItSets) {
  // A value is the element's whole text: the comment is skipped so 1 and 0 join as 10, the CDATA 4
  // joins the 2 as 42, and "many" is not a number.
  Put(files.CardNumPath(kQQ),
      "<CardNum><CardMax>1<!-- ten -->0</CardMax><CardNumMin>many</CardNumMin>"
      "<CardNumMax><![CDATA[4]]>2</CardNumMax><CardChangeNum>01</CardChangeNum></CardNum>");
  TCardNum num;
  files.LoadCardNum(kQQ, num);
  EXPECT_EQ(num.maxStoredCopies, 10);
  EXPECT_EQ(num.drawChancesMax, 42);
  // drawHourTo is stored as CardTimeMax, the only value this save should rewrite.
  num.drawHourTo = 5;
  files.SaveCardNum(kQQ, num);
  const std::string saved = Get(files.CardNumPath(kQQ));
  // The values the record did not change keep their text, "many" and "01" included.
  EXPECT_NE(saved.find("<CardNumMin>many</CardNumMin>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<CardChangeNum>01</CardChangeNum>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<CardTimeMax>5</CardTimeMax>"), std::string::npos) << saved;
  TCardNum again;
  files.LoadCardNum(kQQ, again);
  // Reloading gives num back, so the untouched texts "many" and "01" still read as the values num
  // held.
  EXPECT_EQ(again, num);
}

}  // namespace
}  // namespace vandri

namespace vandri {
namespace {

// A damaged file says so in the program's words, and a save over it first keeps it beside
// itself under a name no earlier copy has: the second damage never overwrites the first.
// One settings file of the account: whether it loads as `value` (it throws when damaged), and
// the save of `value`.
struct DamageCase {
  const char* name;
  std::filesystem::path path;
  // Loads into a fresh record and compares it with the value the save writes; it throws when the
  // file is damaged.
  std::function<bool()> loadsSaved;
  std::function<void()> save;
  // Two different damaged contents, written in turn; the second must land in its own .damaged-2
  // copy.
  const char* firstDamage;
  const char* secondDamage;
};

// Binds one file's path, load and save members to kQQ and a fixed value; the lambdas hold files by
// reference, so the SettingsFiles must outlive the DamageCase.
template <class R>
DamageCase OfFile(const SettingsFiles& files, const char* name,
                  std::filesystem::path (SettingsFiles::*path)(std::string_view) const,
                  void (SettingsFiles::*load)(std::string_view, R&) const,
                  void (SettingsFiles::*save)(std::string_view, const R&) const, R value,
                  const char* firstDamage, const char* secondDamage) {
  return {name,
          (files.*path)(kQQ),
          [&files, load, value] {
            R read;
            (files.*load)(kQQ, read);
            return read == value;
          },
          [&files, save, value] { (files.*save)(kQQ, value); },
          firstDamage,
          secondDamage};
}

TEST_F(SettingsFilesTest, ASaveOverADamagedFileKeepsEachDamageBesideIt) {
  TCardSet set = NewCardSet();
  set.firstTheme = 11;
  TConfig config = NewConfig();
  config.logCleanHours = 7;
  // Each damage is either unparsable XML or a value that cannot be read, and for num.xml the
  // second damage is an empty file.
  const DamageCase cases[] = {
      OfFile(files, "card.xml", &SettingsFiles::CardSetPath, &SettingsFiles::LoadCardSet,
             &SettingsFiles::SaveCardSet, set, "<CardSet><CheckRead>Tr", "<CardSet></Card>"),
      OfFile(files, "num.xml", &SettingsFiles::CardNumPath, &SettingsFiles::LoadCardNum,
             &SettingsFiles::SaveCardNum, NewCardNum(),
             "<CardNum><CardMusic>a%G</CardMusic></CardNum>", ""),
      OfFile(files, "vd", &SettingsFiles::ConfigPath, &SettingsFiles::LoadConfig,
             &SettingsFiles::SaveConfig, config, "<Config><CloseTime>noon</CloseTime></Config>",
             "<Config"),
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path kept = c.path;
    // operator+= appends to the file name instead of adding a path component, giving for example
    // card.xml.damaged.
    kept += ".damaged";
    std::filesystem::path keptAgain = c.path;
    keptAgain += ".damaged-2";
    Put(c.path, c.firstDamage);
    try {
      c.loadsSaved();
      ADD_FAILURE() << "no error";
    } catch (const DamagedSettingsFile& e) {
      EXPECT_EQ(e.file, c.path);
      // The exception carries the file and the parser's cause separately, and its message is a
      // fixed sentence built around the full path.
      EXPECT_EQ(std::string(e.what()), "设置文件" + c.path.string() + "已损坏，读不出其中的设置。");
      EXPECT_FALSE(e.cause.empty());
    }
    // The save over the damaged file first keeps its bytes as .damaged and then writes the value,
    // which now loads back.
    c.save();
    EXPECT_TRUE(c.loadsSaved());
    EXPECT_EQ(Get(kept), c.firstDamage);
    // A good file is saved over as before, and nothing more is kept.
    c.save();
    EXPECT_FALSE(std::filesystem::exists(keptAgain));

    Put(c.path, c.secondDamage);
    c.save();
    EXPECT_TRUE(c.loadsSaved());
    EXPECT_EQ(Get(kept), c.firstDamage);
    // .damaged is already taken, so the second damage goes to .damaged-2, and the first copy stays
    // as it was.
    EXPECT_EQ(Get(keptAgain), c.secondDamage);
  }
}

TEST_F(SettingsFilesTest, ACardFileIsReadyOnlyWhenItIsThereAndReads) {
  // Ready means the file exists and loads: a saved card.xml is ready, an unclosed num.xml is not,
  // and neither is a folder at num.xml's path.
  EXPECT_FALSE(files.CardSetReady(kQQ));
  EXPECT_FALSE(files.CardNumReady(kQQ));
  files.SaveCardSet(kQQ, NewCardSet());
  Put(files.CardNumPath(kQQ), "<CardNum>");
  EXPECT_TRUE(files.CardSetReady(kQQ));
  EXPECT_FALSE(files.CardNumReady(kQQ));
  std::filesystem::remove(files.CardNumPath(kQQ));
  std::filesystem::create_directory(files.CardNumPath(kQQ));  // a folder in place of the file
  EXPECT_FALSE(files.CardNumReady(kQQ));
}

// The terminal takes a number only within what the dialogs offer for its key.
TEST(SettingsText, NumbersOutsideTheirKeysRangeAreRefusedNamingTheKey) {
  const struct {
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {"CardNumMin", "10", true},     {"CardNumMin", "11", false}, {"CardNumMax", "1", false},
      {"cardnummax", "2", true},      {"CardNumMax", "15", true},  {"CardNumMax", "16", false},
      {"CardTimeMin", "-1", false},   {"CardTimeMax", "23", true}, {"CardTimeMax", "24", false},
      {"CardMax", "9", true},         {"CardMax", "10", false},    {"CardChangeNum", "0", true},
      {"CardChangeNum", "12", false}, {"GetCardType", "2", true},  {"GetCardType", "3", false},
      {"Action", "1", true},          {"Action", "2", false},      {"CloseAction", "-1", false},
      {"LogClean", "0", true},        {"LogClean", "-4", false},   {"LogClean", "100000", true},
      {"card_theme_0", "99", true},  // the catalogue decides, not a range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // The records are rebuilt for each case, so a refused value can be compared against an
    // untouched copy.
    SettingsRecords records{NewCardSet(), NewCardNum(), NewConfig()};
    const SettingsRecords before = records;
    if (c.taken) {
      EXPECT_NO_THROW(SetSetting(records, c.key, c.value));
      continue;
    }
    try {
      SetSetting(records, c.key, c.value);
      ADD_FAILURE() << "taken";
    } catch (const SettingsError& e) {
      // A refusal's message starts with the key as given, followed by "does not take".
      EXPECT_TRUE(std::string(e.what()).starts_with(std::string(c.key) + " does not take"))
          << e.what();
    }
    EXPECT_EQ(records.cardNum, before.cardNum);
    EXPECT_EQ(records.config, before.config);
  }
  // RangeOfKey matches the key without regard to case: CardNumMax spans 2 to 15, which fits the
  // 1/2 and 15/16 cases above; a boolean key has no range and throws.
  EXPECT_EQ(RangeOfKey("cardNumMax").least, 2);
  EXPECT_EQ(RangeOfKey("CardNumMax").most, 15);
  EXPECT_THROW(RangeOfKey("CheckRead"), SettingsError);
}

}  // namespace
}  // namespace vandri
