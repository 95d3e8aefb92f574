#pragma once

#include <cstdint>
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
// Throws SettingsError for an unknown key, a value its type does not take or a number outside
// the key's range.
SettingsRecordKind SetSetting(SettingsRecords& records, std::string_view key,
                              std::string_view value);

// The numbers a dialog offers for an integer key, `least` to `most`.
struct ValueRange {
  std::int32_t least;
  std::int32_t most;
};
// The range of the integer key named `key` (any letter case); SettingsError for any other name.
ValueRange RangeOfKey(std::string_view key);

}  // namespace vandri
