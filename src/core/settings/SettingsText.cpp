/*
 * Turns the three settings records into key/value text and back, driven by the key tables
 * CardSetKeys, CardNumKeys and ConfigKeys, whose rows each pair a name with a variant giving the
 * key's kind and its record member. ListSettings walks every table in order and shows each value.
 * SetSetting hands the first row whose name matches, ignoring case, to Assign, which parses by
 * kind and writes the member. RangeOfKey looks only at integer rows.
 */
#include "core/settings/SettingsText.h"

#include "core/session/TextUtil.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsKeys.h"

namespace vandri {
namespace {

using namespace settings_detail;

template <class R>
std::string DisplayValue(const KeyRow<R>& row, const R& record) {
  // A path key shows the stored text as it is, not through WriteKey.
  if (const auto* path = std::get_if<PathKey<R>>(&row.key)) return record.*(path->member);
  return WriteKey(row, record);
}

template <class R, std::size_t N>
void List(const std::array<KeyRow<R>, N>& keys, const R& record,
          std::vector<std::pair<std::string, std::string>>& out) {
  for (const auto& row : keys) out.emplace_back(row.name, DisplayValue(row, record));
}

template <class R>
void Assign(const KeyRow<R>& row, std::string_view value, R& record) {
  // The key's kind is chosen at compile time for each variant alternative. Any throw comes before
  // the member is written, so a refused value leaves the record unchanged.
  std::visit(
      [&](const auto& key) {
        using K = std::decay_t<decltype(key)>;
        // `why` is appended to the message, e.g. "Foo does not take \"12\": it takes 1 to 9".
        auto invalid = [&](const std::string& why = "") {
          throw SettingsError(std::string(row.name) + " does not take \"" + std::string(value) +
                              "\"" + why);
        };
        if constexpr (std::is_same_v<K, BoolKey<R>>) {
          const auto parsed = ReadBool(value);
          if (!parsed) invalid();
          record.*key.member = *parsed;
        } else if constexpr (std::is_same_v<K, IntKey<R>>) {
          const auto parsed = ReadInt(value);
          if (!parsed) invalid();
          // Both bounds are inclusive. With least 1 and most 9, "9" is stored and "0" or "10"
          // throws.
          if (*parsed < key.least || *parsed > key.most) {
            invalid(": it takes " + std::to_string(key.least) + " to " + std::to_string(key.most));
          }
          record.*key.member = *parsed;
        } else if constexpr (std::is_same_v<K, FriendKey<R>>) {
          record.*key.member = CutFriend(value);
        } else if constexpr (std::is_same_v<K, PathKey<R>>) {
          WritePath(value);  // refused now rather than at the next save
          record.*key.member = std::string(value);
        } else {
          try {
            record.*key.member = ReadTime(value);
          } catch (const std::runtime_error&) {
            invalid();
          }
        }
      },
      row.key);
}

template <class R, std::size_t N>
bool TrySet(const std::array<KeyRow<R>, N>& keys, std::string_view key, std::string_view value,
            R& record) {
  // The first matching row wins. An exception from Assign passes through rather than becoming
  // false.
  for (const auto& row : keys) {
    if (EqualsIgnoreCase(row.name, key)) {
      Assign(row, value, record);
      return true;
    }
  }
  // False means only that no row has this name.
  return false;
}

template <class R, std::size_t N>
std::optional<ValueRange> FindRange(const std::array<KeyRow<R>, N>& keys, std::string_view key) {
  for (const auto& row : keys) {
    const auto* number = std::get_if<IntKey<R>>(&row.key);
    // A name that matches a row of another kind is passed over, so RangeOfKey ends in its "no
    // number setting" error.
    if (number != nullptr && EqualsIgnoreCase(row.name, key)) {
      return ValueRange{number->least, number->most};
    }
  }
  return std::nullopt;
}

}  // namespace

ValueRange RangeOfKey(std::string_view key) {
  // Tables are tried in the same order as SetSetting uses.
  if (auto range = FindRange(CardSetKeys(), key)) return *range;
  if (auto range = FindRange(CardNumKeys(), key)) return *range;
  if (auto range = FindRange(ConfigKeys(), key)) return *range;
  throw SettingsError("no number setting is named \"" + std::string(key) + "\"");
}

std::vector<std::pair<std::string, std::string>> ListSettings(const SettingsRecords& records) {
  std::vector<std::pair<std::string, std::string>> out;
  List(CardSetKeys(), records.cardSet, out);
  List(CardNumKeys(), records.cardNum, out);
  List(ConfigKeys(), records.config, out);
  return out;
}

SettingsRecordKind SetSetting(SettingsRecords& records, std::string_view key,
                              std::string_view value) {
  // The card set table is searched first, so a name found there is never looked for in the other
  // two.
  if (TrySet(CardSetKeys(), key, value, records.cardSet)) return SettingsRecordKind::kCardSet;
  if (TrySet(CardNumKeys(), key, value, records.cardNum)) return SettingsRecordKind::kCardNum;
  if (TrySet(ConfigKeys(), key, value, records.config)) return SettingsRecordKind::kConfig;
  throw SettingsError("no setting is named \"" + std::string(key) + "\"");
}

}  // namespace vandri
