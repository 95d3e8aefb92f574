/*
 * Checks that the verification sound plays the CardNum file's music path with its percent escapes
 * undone and its bytes read as GBK, although the file declares windows-1252. Sound is turned on,
 * and every storage exchange fails with a code demand, so putting a card into the safe asks for
 * verification.
 */
#include <gtest/gtest.h>

#include "core/session/AtomicFile.h"
#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class VerificationSound : public StepHarness {};

TEST_F(VerificationSound, PlaysTheSoundPathAsTheWindowsClientWroteIt) {
  // "C:\录\a.wav" in GBK; its bytes C2 BC are valid UTF-8 as well.
  WriteFileAtomically(settings.Files().CardNumPath("10001"),
                      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><CardNum>"
                      "<CardMusic>C%3A%5C%C2%BC%5Ca.wav</CardMusic></CardNum>");
  settings.Load();
  TConfig config = settings.Config();
  config.playSound = true;
  settings.SaveConfig(config);
  server->AddFault("/cgi-bin/card_user_storage_exchange",
                   Fault{FaultKind::kCode, -1103, "请输入验证码"});
  Boxes({1101}, {});
  RunStep([](EngineFamilies& e) {
    e.context.tables.changebox.At(0).checked = true;
    e.collection.PutIntoSafe();
  });
  // Played exactly once, under the decoded path.
  EXPECT_EQ(host.Sounds(), std::vector<std::string>{"C:\\录\\a.wav"});
}

}  // namespace
}  // namespace vandri::test
