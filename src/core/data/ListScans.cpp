#include "core/data/ListScans.h"

#include <charconv>

#include "core/data/FlatScan.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"

namespace vandri {
namespace {

enum PropAttr : std::size_t { kPropId, kPropName, kPropPrice, kPropExp };
// Every element under the root is a prop, whatever its name.
constexpr flatscan::ElementKind kPropKinds[] = {
    flatscan::MakeKind("", {"id", "name", "price", "exp"}),
};
using PropScanner = flatscan::Scanner<kPropKinds>;

enum GiftAttr : std::size_t { kGiftId, kGiftName, kGiftShow };
enum ThemeAttr : std::size_t { kThemeId, kThemeGift };
enum GiftKind : int { kGift, kTheme };
constexpr flatscan::ElementKind kGiftKinds[] = {
    flatscan::MakeKind("gift", {"id", "name", "qqshow"}),
    flatscan::MakeKind("theme", {"id", "gift"}),
};
using GiftScanner = flatscan::Scanner<kGiftKinds>;

std::string_view Cut(std::string_view name, std::size_t maxBytes) {
  return name.substr(0, GbkFit(name, maxBytes));
}

// An optional '-', digits, and at most one '.' with digits after it.
bool PlainDecimal(std::string_view text) {
  std::size_t at = !text.empty() && text.front() == '-' ? 1 : 0;
  const auto digits = [&] {
    const std::size_t begin = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > begin;
  };
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

}  // namespace

void PropList::Add(TPropInfo prop, std::string_view name) {
  prop.Name = names.Keep(Cut(name, kPropNameBytes));
  props.push_back(prop);
}

void GiftLists::AddGift(TGiftInfo gift, std::string_view name) {
  gift.Name = giftNames.Keep(Cut(name, kGiftNameBytes));
  gifts.push_back(gift);
}

void GiftLists::AddPair(std::string_view themeId, std::string_view giftId) {
  themeGifts.push_back(TThemeGift{pairTexts.Keep(themeId), pairTexts.Keep(giftId)});
}

double ExpValue(std::string_view text) {
  if (PlainDecimal(text)) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  return FloatValue(std::string(text));
}

bool ScanProps(const std::string& text, PropList& props) {
  PropList read;
  const bool usual = PropScanner(text).Run([&](int kind, const PropScanner& s) {
    if (kind == flatscan::kOther) return;
    read.Add(TPropInfo{s.Int(kPropId), {}, s.Int(kPropPrice), ExpValue(s.Value(kPropExp))},
             s.Value(kPropName));
  });
  if (!usual) return false;
  props = std::move(read);
  return true;
}

bool ScanGifts(const std::string& text, GiftLists& lists) {
  GiftLists read;
  const bool usual = GiftScanner(text).Run([&](int kind, const GiftScanner& s) {
    if (kind == kGift) {
      read.AddGift(TGiftInfo{s.Int(kGiftId), {}, s.Int(kGiftShow)}, s.Value(kGiftName));
    } else if (kind == kTheme) {
      read.AddPair(s.Value(kThemeId), s.Value(kThemeGift));
    }
  });
  if (!usual) return false;
  lists = std::move(read);
  return true;
}

}  // namespace vandri
