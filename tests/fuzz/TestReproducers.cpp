/*
 * Replays saved reproducer inputs through the readers directly, outside the fuzz entries, and pins
 * what each must now do. Main pages with impossible counts or times must fail and leave the boxes,
 * the player stamp and the clock offset as they were. Late-year pages must set the expected growth
 * points. Bad host and remote settings must be refused with messages naming the file. Texts
 * lacking the sought shape must not be found. Settings values must survive a load, a save and a
 * second load.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/GameReaders.h"
#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
#include "core/engine/Decisions.h"
#include "core/remote/RemoteSettings.h"
#include "core/session/AtomicFile.h"
#include "core/session/Clock.h"
#include "core/session/GameRequest.h"
#include "core/session/LoginAnswers.h"
#include "core/session/TextScan.h"
#include "core/settings/HostSettings.h"
#include "core/settings/SettingsFiles.h"
#include "fuzz/FuzzData.h"
#include "support/TempFolder.h"

namespace vandri::fuzz {
namespace {

std::string Reproducer(const std::string& target, const std::string& file) {
  return ReadBytes(ReproducerFolder(target) / file);
}

// The main page read as the engine runs it; true when it ended in a failure (its failure line).
bool MainPageReadFails(const std::string& body, GameTables& tables, Clock& clock) {
  // The steps run in the engine's order, so a throw at any step leaves every later table
  // untouched, which is what the callers' checks rely on.
  try {
    pugi::xml_document doc;
    LoadAnswer(doc, body);
    // A refused server time counts as a failure just like a thrown error, and the read stops
    // before any table is filled.
    if (!clock.SetServerTime(ReadServerTime(doc))) return true;
    FillPlayer(doc, tables);
    FillBox(doc, "changebox", tables.changebox, tables);
    FillBox(doc, "storebox", tables.storebox, tables);
    FillStoves(doc, tables);
    SelectActiveProp(doc, tables);
  } catch (const AnswerError&) {
    return true;
  } catch (const TransportError&) {
    return true;
  }
  return false;
}

// Each case seeds a known state, runs one reproducer that must fail, and then checks that the one
// value it targets still holds its seeded value.
TEST(Reproducers, MainPagesWithImpossibleCountsOrTimesFailAndChangeNothingTheyCannotRead) {
  struct Before {
    GameTables tables;
    VirtualClock clock{1'700'000'000'000};
  };
  const struct {
    const char* file;
    std::function<void(const Before&)> check;
  } cases[] = {
      {"mainpage_fillbox_cur_max.xml",
       [](const Before& b) { EXPECT_EQ(b.tables.changebox.Size(), 1u); }},
      {"mainpage_fillbox_cur_999996.xml",
       [](const Before& b) { EXPECT_EQ(b.tables.storebox.Size(), 1u); }},
      {"mainpage_ub_unix_to_beijing.xml",
       [](const Before& b) {
         // The stamp seeded below must read back unchanged, so the failed read wrote no new
         // last-random time.
         EXPECT_EQ(PlayerStampText(b.tables.player.UserLastRandti), "2023/11/15 06:00:00");
       }},
      {"mainpage_ub_decode_datetime.xml",
       [](const Before& b) {
         EXPECT_EQ(PlayerStampText(b.tables.player.UserLastRandti), "2023/11/15 06:00:00");
       }},
      {"mainpage_ub_clock_offset.xml",
       [](const Before& b) { EXPECT_EQ(b.clock.ServerOffsetSeconds(), 100); }},
      {"mainpage_ub_clock_setservertime.xml",
       [](const Before& b) { EXPECT_EQ(b.clock.ServerOffsetSeconds(), 100); }},
  };
  // A fresh state per case, so that one case's damage cannot leak into the next.
  for (const auto& [file, check] : cases) {
    SCOPED_TRACE(file);
    Before state;
    // One empty slot in each box, which the box checks expect to find still there, size 1.
    state.tables.changebox.Append(TBoxSlot{});
    state.tables.storebox.Append(TBoxSlot{});
    state.tables.player.UserLastRandti = BeijingFromCivil({2023, 11, 15, 6, 0, 0, 0});
    // The virtual clock starts at 1'700'000'000'000 ms, that is 1'700'000'000 s, so this server
    // time gives an offset of 100 seconds, which the clock cases require to survive.
    state.clock.SetServerTime(1'700'000'100);
    EXPECT_TRUE(MainPageReadFails(Reproducer("mainpage", file), state.tables, state.clock));
    check(state);
  }
}

// Each page's read must put the growth point at the given second; where growth happens, the next
// point lies 1800 seconds later.
TEST(Reproducers, MainPagesOfLaterYearsSetAGrowthPointInTheHalfHourOfTheRead) {
  const struct {
    const char* file;
    std::int64_t phase;
    bool grows;
  } cases[] = {
      {"mainpage_phase_2038_last_half_hour.xml", 2'147'482'800, true},
      {"mainpage_phase_2040.xml", 2'208'990'599, false},
  };
  for (const auto& [file, phase, grows] : cases) {
    SCOPED_TRACE(file);
    pugi::xml_document doc;
    LoadAnswer(doc, Reproducer("mainpage", file));
    VirtualClock clock{1'700'000'000'000};
    ASSERT_TRUE(clock.SetServerTime(ReadServerTime(doc)));
    GameTables tables;
    EngineValues values;
    values.PhaseTime = PhaseAfterRead(FillPlayer(doc, tables).regTime, clock.UnixNow());
    EXPECT_EQ(values.PhaseTime, phase);
    const auto growth = GrowChances(tables.player, values, clock.UnixNow());
    ASSERT_EQ(growth.has_value(), grows);
    if (!growth) continue;
    // Moving to the point just returned and asking again at the same now must give nothing, so a
    // point cannot grow twice before its time.
    values.PhaseTime = growth->nextPhase;
    EXPECT_EQ(values.PhaseTime, phase + 1800);
    EXPECT_FALSE(GrowChances(tables.player, values, clock.UnixNow()));
  }
}

// Both files must be refused with the settings error, and its text must contain both the file's
// full path and the key loginHost.
TEST(Reproducers, BadHostValuesGiveTheSettingsErrorNamingFileAndKey) {
  for (const char* file : {"hosts_https_slash.json", "hosts_number_overflow.json"}) {
    TempFolder folder;
    WriteFileAtomically(HostSettingsPath(folder.path()), Reproducer("hostsettings", file));
    try {
      LoadHostSettings(folder.path());
      // Reached only when the load returned, which marks this file as wrongly taken.
      ADD_FAILURE() << file << " was taken";
    } catch (const SettingsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(HostSettingsPath(folder.path()).string()), std::string::npos)
          << message;
      EXPECT_NE(message.find("loginHost"), std::string::npos) << message;
    }
  }
}

// Each port file must be refused with the remote settings error, and its message must contain the
// settings file's path.
TEST(Reproducers, APortBeyondEveryIntIsRefusedNamingTheFile) {
  for (const char* file :
       {"remote_port_1e30.json", "remote_port_minus_1e30.json", "remote_port_wraps_to_8123.json"}) {
    SCOPED_TRACE(file);
    TempFolder folder;
    const RemoteSettingsFile settings(folder.path());
    WriteFileAtomically(settings.Path(), Reproducer("remotesettings", file));
    try {
      settings.Load();
      ADD_FAILURE() << "taken";
    } catch (const RemoteSettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(settings.Path().string()), std::string::npos)
          << e.what();
    }
  }
}

// ReadCheckAnswer must find no answer in this text. OutermostBraces must still return a span, but
// that span must not parse as JSON, and the parse runs without exceptions so failure shows as
// discarded.
TEST(Reproducers, ServerTextWithoutTheShapeSoughtIsNotFound) {
  EXPECT_FALSE(ReadCheckAnswer(Reproducer("loginanswers", "qqlogin_check_quotes_40000.txt")));
  const auto object = OutermostBraces(Reproducer("market", "market_braces_40000_newline.txt"));
  ASSERT_TRUE(object);
  EXPECT_TRUE(nlohmann::json::parse(*object, nullptr, false).is_discarded());

  GameTables tables;
  // This catalogue must yield exactly one combination, whose From1 reads as 0.
  ReadCardCatalogue(Reproducer("catalogue", "catalogue_comb_from_80000.xml"), tables);
  ASSERT_EQ(tables.Comb.Size(), 1u);
  EXPECT_EQ(tables.Comb.At(0).From1, 0);
}

// A card-number file must load, save and load again to an equal record. The two files pin
// maxStoredCopies at 99 and alertSound at "?v".
TEST(Reproducers, AValueWithAnInstructionInsideReadsWholeAndASaveKeepsIt) {
  TempFolder folder;
  const SettingsFiles files(folder.path());
  WriteFileAtomically(files.CardNumPath("10001"),
                      Reproducer("settingsfiles", "settings_roundtrip_cardmax.xml"));
  TCardNum num;
  files.LoadCardNum("10001", num);
  EXPECT_EQ(num.maxStoredCopies, 99);
  files.SaveCardNum("10001", num);
  TCardNum again;
  files.LoadCardNum("10001", again);
  EXPECT_EQ(again, num);

  WriteFileAtomically(files.CardNumPath("10001"),
                      Reproducer("settingsfiles", "settings_roundtrip_num.xml"));
  files.LoadCardNum("10001", num);
  EXPECT_EQ(num.alertSound, "?v");
  files.SaveCardNum("10001", num);
  files.LoadCardNum("10001", again);
  EXPECT_EQ(again, num);

  // "a" and "%" together are no sound path: the file is refused before and after alike.
  const std::string broken = Reproducer("settingsfiles", "settings_save_breaks_load.xml");
  // This file must be refused with SettingsError at load.
  WriteFileAtomically(files.CardNumPath("10001"), broken);
  EXPECT_THROW(files.LoadCardNum("10001", num), SettingsError);
}

}  // namespace
}  // namespace vandri::fuzz
