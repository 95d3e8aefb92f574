#include "core/settings/SettingsKeys.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "core/session/Charset.h"
#include "core/session/FormEncoding.h"
#include "core/session/TextUtil.h"

namespace vandri::settings_detail {
namespace {

// Reads a number of one or two digits at `pos`, moving past it.
std::optional<int> TimeField(std::string_view text, std::size_t& pos) {
  int value = 0;
  std::size_t digits = 0;
  while (pos < text.size() && digits < 2 && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits == 0 ? std::nullopt : std::optional<int>(value);
}

}  // namespace

std::optional<bool> ReadBool(std::string_view text) {
  if (text.empty()) return std::nullopt;
  switch (text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      return std::nullopt;
  }
}

std::optional<std::int32_t> ReadInt(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::string ReadPath(std::string_view text) {
  std::string bytes;
  try {
    bytes = FormDecode(text);
  } catch (const FormDecodeError& e) {
    throw std::runtime_error(std::string("CardMusic: ") + e.what());
  }
  if (IsValidUtf8(bytes)) return bytes;
  // Written on the old Windows client, in its GBK code page.
  try {
    return GbkToUtf8(bytes);
  } catch (const CharsetError&) {
    throw std::runtime_error("CardMusic is neither UTF-8 nor GBK text");
  }
}

std::string WritePath(std::string_view path) {
  return FormEncode(path);
}

TimeOfDay ReadTime(std::string_view text) {
  // Hours and minutes, seconds optional: "23:30:00", "7:05", as the long time format prints.
  std::size_t pos = 0;
  const auto hour = TimeField(text, pos);
  const auto minute = pos < text.size() && text[pos] == ':' ? TimeField(text, ++pos) : std::nullopt;
  std::optional<int> second = 0;
  if (pos < text.size() && text[pos] == ':') second = TimeField(text, ++pos);
  if (!hour || !minute || !second || pos != text.size() || *hour > 23 || *minute > 59 ||
      *second > 59) {
    throw std::runtime_error("CloseTime \"" + std::string(text) + "\" is not a time of day");
  }
  return TimeOfDay{*hour, *minute, *second};
}

std::string WriteTime(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string CutFriend(std::string_view text) {
  return CutToGbkBytes(text, kFriendFieldBytes);
}

pugi::xml_node FindChild(pugi::xml_node root, std::string_view name) {
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_element && EqualsIgnoreCase(child.name(), name)) return child;
  }
  return {};
}

}  // namespace vandri::settings_detail
