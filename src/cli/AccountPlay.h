#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/CliHost.h"
#include "cli/RemoteFront.h"
#include "core/engine/Engine.h"
#include "core/settings/SettingsStore.h"

namespace vandri {
class AccountRecords;
class AnswerPageHub;
class CatalogueCache;
struct ChannelOptions;
}  // namespace vandri

namespace vandri::cli {

// What the accounts of one `vandri-cli run` share: the data folder, the hosts, the clock, the
// terminal's sign-in prompts, one read of the catalogues, the answer page and standard output.
struct PlayShared {
  std::filesystem::path folder;
  const ChannelOptions& channel;
  Clock& clock;
  SignIn& signIn;
  CatalogueCache& catalogues;
  AnswerPageHub& answerPage;
  std::mutex& outputTurn;
  std::optional<int> cycles;
  bool json = false;  // the lines and events as JSON objects
  const std::atomic<bool>& interrupted;
};

// One signed-in account of `vandri-cli run`: its settings, its terminal front, its ledger and
// log file, its remote side, its engine, and a thread of its own that drives them
// (DriveEngine), so that a lost session signing in again holds no other account.
class AccountPlay {
 public:
  AccountPlay(const PlayShared& shared, const std::string& qq, SignedIn session);
  // Waits for the thread; Start must have been called, or the engine never launched.
  ~AccountPlay();
  AccountPlay(const AccountPlay&) = delete;
  AccountPlay& operator=(const AccountPlay&) = delete;

  void Start();
  // Waits until the account has stopped; its exit status, as DriveEngine's.
  int Wait();

 private:
  const PlayShared& shared_;
  std::string qq_;
  SignedIn session_;
  SettingsStore settings_;
  CliHost host_;
  // Outliving the engine that feeds them.
  std::unique_ptr<AccountRecords> records_;
  RemoteFront remote_;
  Engine engine_;
  std::thread driver_;
  int status_ = 0;
};

}  // namespace vandri::cli
