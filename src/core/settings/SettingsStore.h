#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// The signed-in account's three settings records, shared by the engine and the fronts under
// one mutex. Readers take a copy; writers replace a record and save its file, and everyone who
// subscribed hears of it (on the writer's thread).
class SettingsStore {
 public:
  SettingsStore(SettingsFiles files, std::string qq)
      : files_(std::move(files)), qq_(std::move(qq)) {}

  // What a load does with a damaged file (DamagedSettingsFile): refuse, or take the record of a
  // new account, as if the file were missing, and leave the file to the next save (which keeps
  // it beside the new one) — for a front that has told the player and lets them set it anew.
  enum class Damaged { kRefuse, kAsNew };

  // Loads all three records from their files; throws SettingsError and keeps the old records
  // when a file cannot be read, or is damaged and `damaged` refuses it.
  void Load(Damaged damaged = Damaged::kRefuse);

  TCardSet CardSet() const;
  TCardNum CardNum() const;
  TConfig Config() const;

  // Replace a record and save its file (SettingsError on a failed save; memory keeps the value).
  void SaveCardSet(const TCardSet& record);
  void SaveCardNum(const TCardNum& record);
  void SaveConfig(const TConfig& record);

  // `listener` runs after every load or save, on the thread that made it, with no lock held.
  // Answers a number for Unsubscribe.
  int Subscribe(std::function<void()> listener);
  void Unsubscribe(int subscription);

  const std::string& Qq() const { return qq_; }
  const SettingsFiles& Files() const { return files_; }

 private:
  void Notify();
  void SaveAndNotify(const std::function<void()>& save);

  SettingsFiles files_;
  std::string qq_;
  mutable std::mutex mutex_;
  std::map<int, std::shared_ptr<const std::function<void()>>> listeners_;
  int lastSubscription_ = 0;
  TCardSet cardSet_ = NewCardSet();
  TCardNum cardNum_ = NewCardNum();
  TConfig config_ = NewConfig();
};

}  // namespace vandri
