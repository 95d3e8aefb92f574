#pragma once

// The table that ties each settings key to its record field, its read default and its writer
// name. Shared by the loaders and savers of the three settings files; not part of the public
// surface of this folder.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "core/settings/SettingsRecords.h"

namespace vandri::settings_detail {

// Each key's two defaults side by side: the value of a new account (no file yet) and the value
// read when the file lacks the key or holds no valid value for it.
template <class R>
struct BoolKey {
  bool R::*member;
  bool newAccount;
  bool readDefault;
};
// `least` and `most` bound what the dialogs offer and the terminal takes; a file may hold any
// number, and a load keeps it.
template <class R>
struct IntKey {
  std::int32_t R::*member;
  std::int32_t newAccount;
  std::int32_t readDefault;
  std::int32_t least = std::numeric_limits<std::int32_t>::min();
  std::int32_t most = std::numeric_limits<std::int32_t>::max();
};
// A friend's QQ number, held cut to its fixed field.
template <class R>
struct FriendKey {
  std::string R::*member;
};
// A path kept in form encoding of its GBK bytes.
template <class R>
struct PathKey {
  std::string R::*member;
};
template <class R>
struct TimeKey {
  TimeOfDay R::*member;
};

template <class R>
struct KeyRow {
  const char* name;  // the writer's spelling; reading ignores case
  std::variant<BoolKey<R>, IntKey<R>, FriendKey<R>, PathKey<R>, TimeKey<R>> key;
};

// Values read from or written to an element's text. A read returns nothing when the text is not
// valid for the key and the read default applies; it throws std::runtime_error when the whole
// load must fail (a broken path encoding, a text that is not a time).
std::optional<bool> ReadBool(std::string_view text);
std::optional<std::int32_t> ReadInt(std::string_view text);
std::string ReadPath(std::string_view text);
TimeOfDay ReadTime(std::string_view text);
std::string WriteTime(const TimeOfDay& time);
std::string CutFriend(std::string_view text);
// Throws SettingsError for a path that GBK cannot hold.
std::string WritePath(std::string_view path);

// Writer order and spelling of each file; reading matches the names without regard to case.
const std::array<KeyRow<TCardSet>, 18>& CardSetKeys();
const std::array<KeyRow<TCardNum>, 8>& CardNumKeys();
const std::array<KeyRow<TConfig>, 9>& ConfigKeys();

// The first child element of `root` named `name` without regard to case.
pugi::xml_node FindChild(pugi::xml_node root, std::string_view name);

// A value is the element's whole text: every piece of character data inside it, in order, so
// that a comment or an instruction between two pieces does not cut the value short.
std::string ElementText(pugi::xml_node element);
// Replaces everything inside the element with `text`.
void SetElementText(pugi::xml_node element, std::string_view text);

template <class R>
void ReadKey(const KeyRow<R>& row, std::string_view text, bool present, R& record) {
  std::visit(
      [&](const auto& key) {
        using K = std::decay_t<decltype(key)>;
        if constexpr (std::is_same_v<K, BoolKey<R>>) {
          record.*key.member = (present ? ReadBool(text) : std::nullopt).value_or(key.readDefault);
        } else if constexpr (std::is_same_v<K, IntKey<R>>) {
          record.*key.member = (present ? ReadInt(text) : std::nullopt).value_or(key.readDefault);
        } else if constexpr (std::is_same_v<K, FriendKey<R>>) {
          record.*key.member = CutFriend(text);
        } else if constexpr (std::is_same_v<K, PathKey<R>>) {
          record.*key.member = ReadPath(text);
        } else {
          record.*key.member = (present && !text.empty()) ? ReadTime(text) : TimeOfDay{};
        }
      },
      row.key);
}

// The record of an account that has no file yet.
template <class R, std::size_t N>
R NewAccountRecord(const std::array<KeyRow<R>, N>& keys) {
  R record{};
  for (const auto& row : keys) {
    std::visit(
        [&](const auto& key) {
          using K = std::decay_t<decltype(key)>;
          if constexpr (std::is_same_v<K, BoolKey<R>> || std::is_same_v<K, IntKey<R>>) {
            record.*key.member = key.newAccount;
          }
        },
        row.key);
  }
  return record;
}

template <class R>
std::string WriteKey(const KeyRow<R>& row, const R& record) {
  return std::visit(
      [&](const auto& key) -> std::string {
        using K = std::decay_t<decltype(key)>;
        if constexpr (std::is_same_v<K, BoolKey<R>>) {
          return record.*key.member ? "True" : "False";
        } else if constexpr (std::is_same_v<K, IntKey<R>>) {
          return std::to_string(record.*key.member);
        } else if constexpr (std::is_same_v<K, FriendKey<R>>) {
          return CutFriend(record.*key.member);
        } else if constexpr (std::is_same_v<K, PathKey<R>>) {
          return WritePath(record.*key.member);
        } else {
          return WriteTime(record.*key.member);
        }
      },
      row.key);
}

}  // namespace vandri::settings_detail
