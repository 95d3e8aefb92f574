#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/SettingsRecords.h"

namespace vandri {

enum class SettingsRecordKind { kCardSet, kCardNum, kConfig };

// The three records of an account as a front shows and edits them by key name.
struct SettingsRecords {
  TCardSet cardSet;
  TCardNum cardNum;
  TConfig config;
};

// Every key with its value as text ("True", "9", "23:30:00", the plain sound path), the card
// strategy keys first, each record in its file's order.
std::vector<std::pair<std::string, std::string>> ListSettings(const SettingsRecords& records);

// Sets the key named `key` (any letter case) from `value`; answers which record it belongs to.
// Throws SettingsError for an unknown key or a value its type does not take.
SettingsRecordKind SetSetting(SettingsRecords& records, std::string_view key,
                              std::string_view value);

}  // namespace vandri
