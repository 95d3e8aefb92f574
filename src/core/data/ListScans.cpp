/*
 * Collects the entries of props.xml and gift.xml from the one-pass scanner and applies the same
 * name cutting and experience text for either reader. ScanProps and ScanGifts fill a fresh list
 * and move it into the caller's only when the scanner reports the usual shape, so a failed scan
 * changes nothing. ExpValue and ShownAsWritten let PropList::Add label a prop without formatting
 * its double when the written text already matches.
 */
#include "core/data/ListScans.h"

#include <algorithm>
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
  // at skips a leading '-', and digits() advances it over a run of digits and says whether the run
  // was non-empty, so "-", ".5" and "1." all fail.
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

// No list has more elements than the text has tags: room for them all costs one allocation,
// where growing one by one costs several on a short list.
std::size_t TagsIn(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
}

}  // namespace

void PropList::Reserve(std::size_t count) {
  props.reserve(count);
  choices.items.reserve(count);
  choices.values.reserve(count);
}

void PropList::Add(TPropInfo prop, std::string_view name, std::string_view exp) {
  prop.Exp = ExpValue(exp);
  // The name is copied into the list's own buffer, so prop.Name stays valid when the PropList is
  // moved into the caller's.
  prop.Name = names.Keep(Cut(name, kPropNameBytes));
  props.push_back(prop);
  // The usual experience ("1.5") is shown as written, without formatting the double again.
  std::string formatted;
  std::string_view shown = exp;
  // "1.5" is shown as is; "1.50" fails on its trailing zero, so its label is built from the double
  // instead.
  if (!ShownAsWritten(exp)) shown = formatted = GeneralFloat(prop.Exp);
  std::string text;
  text.reserve(prop.Name.size() + shown.size() + 2);
  text.append(prop.Name).append("[").append(shown).append("]");
  // The label goes with the decimal id as its value: a prop named X with exp "2" and id 7 gives
  // "X[2]" standing for "7".
  choices.Add(std::move(text), std::to_string(prop.Id));
}

void GiftLists::AddGift(TGiftInfo gift, std::string_view name) {
  gift.Name = giftNames.Keep(Cut(name, kGiftNameBytes));
  gifts.push_back(gift);
}

void GiftLists::AddPair(std::string_view themeId, std::string_view giftId) {
  // Both ids are kept as written, not parsed, so "03" stays apart from "3".
  themeGifts.push_back(TThemeGift{pairTexts.Keep(themeId), pairTexts.Keep(giftId)});
}

double ExpValue(std::string_view text) {
  if (PlainDecimal(text)) {
    double value = 0.0;
    // from_chars must take the whole text without error; otherwise FloatValue reads it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  return FloatValue(std::string(text));
}

bool ShownAsWritten(std::string_view text) {
  if (!PlainDecimal(text)) return false;
  const std::string_view number = text.front() == '-' ? text.substr(1) : text;
  const std::size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  // A whole part such as "012" loses its leading zero when written.
  if (whole.size() > 1 && whole.front() == '0') return false;
  if (!fraction.empty() && fraction.back() == '0') return false;
  // "123.45" has 5 digits and is shown as written; 16 digits are not.
  if (whole != "0") return whole.size() + fraction.size() <= 15;  // 15 digits below 1e15
  if (fraction.empty()) return true;                              // "0" and "-0"
  // 0.000d... at the least, its digits from the first that is not 0.
  const std::size_t zeros = fraction.find_first_not_of('0');
  // "0.0005" has 3 zeros and 1 digit after them, so true; "0.00005" has 4 zeros and "%.15g" writes
  // it in exponent form.
  return zeros <= 3 && fraction.size() - zeros <= 15;
}

bool ScanProps(const std::string& text, PropList& props) {
  PropList read;
  read.Reserve(TagsIn(text));
  const bool usual = PropScanner(text).Run([&](int kind, const PropScanner& s) {
    if (kind == flatscan::kOther) return;
    read.Add(TPropInfo{s.Int(kPropId), {}, s.Int(kPropPrice), 0.0}, s.Value(kPropName),
             s.Value(kPropExp));
  });
  // The props collected so far are dropped, leaving `props` for the document reader.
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
