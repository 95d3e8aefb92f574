#pragma once

#include <mutex>
#include <string>

#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// The signed-in account's three settings records, shared by the engine and the fronts under
// one mutex. Readers take a copy; writers replace a record and save its file.
class SettingsStore {
 public:
  SettingsStore(SettingsFiles files, std::string qq)
      : files_(std::move(files)), qq_(std::move(qq)) {}

  // Loads all three records from their files; throws SettingsError and keeps the old records
  // when a file is malformed.
  void Load();

  TCardSet CardSet() const;
  TCardNum CardNum() const;
  TConfig Config() const;

  // Replace a record and save its file (SettingsError on a failed save; memory keeps the value).
  void SaveCardSet(const TCardSet& record);
  void SaveCardNum(const TCardNum& record);
  void SaveConfig(const TConfig& record);

  const std::string& Qq() const { return qq_; }
  const SettingsFiles& Files() const { return files_; }

 private:
  SettingsFiles files_;
  std::string qq_;
  mutable std::mutex mutex_;
  TCardSet cardSet_;
  TCardNum cardNum_;
  TConfig config_;
};

}  // namespace vandri
