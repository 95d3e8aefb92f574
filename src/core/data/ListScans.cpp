#include "core/data/ListScans.h"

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

}  // namespace

bool ScanProps(const std::string& text, std::vector<TPropInfo>& props) {
  std::vector<TPropInfo> read;
  const bool usual = PropScanner(text).Run([&](int kind, const PropScanner& s) {
    if (kind == flatscan::kOther) return;
    read.push_back(TPropInfo{s.Int(kPropId), CutToGbkBytes(s.Value(kPropName), kPropNameBytes),
                             s.Int(kPropPrice), FloatValue(std::string(s.Value(kPropExp)))});
  });
  if (!usual) return false;
  props = std::move(read);
  return true;
}

bool ScanGifts(const std::string& text, GiftLists& lists) {
  GiftLists read;
  const bool usual = GiftScanner(text).Run([&](int kind, const GiftScanner& s) {
    if (kind == kGift) {
      read.gifts.push_back(TGiftInfo{
          s.Int(kGiftId), CutToGbkBytes(s.Value(kGiftName), kGiftNameBytes), s.Int(kGiftShow)});
    } else if (kind == kTheme) {
      read.themeGifts.push_back(
          ThemeGift{std::string(s.Value(kThemeId)), std::string(s.Value(kThemeGift))});
    }
  });
  if (!usual) return false;
  lists = std::move(read);
  return true;
}

}  // namespace vandri
