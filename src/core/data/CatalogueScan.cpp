#include "core/data/CatalogueScan.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/data/CatalogueBuilder.h"

namespace vandri {
namespace {

// Byte classes, as the XML reader tells them apart.
enum : std::uint8_t {
  kSpace = 1,      // blanks between tags and attributes
  kNameStart = 2,  // may start an element or attribute name
  kName = 4,       // may continue one
  kValueStop = 8,  // ends the plain run of an attribute value: quotes, '&', '<', blanks, NUL
};

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> c{};
  for (const char s : {' ', '\t', '\n', '\r'}) c[static_cast<unsigned char>(s)] |= kSpace;
  for (int b = 0; b < 256; ++b) {
    const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    if (letter || b == '_' || b == ':' || b >= 0x80) c[b] |= kNameStart | kName;
    if ((b >= '0' && b <= '9') || b == '-' || b == '.') c[b] |= kName;
  }
  for (const char s : {'"', '\'', '&', '<', '\t', '\n', '\r', '\0'}) {
    c[static_cast<unsigned char>(s)] |= kValueStop;
  }
  return c;
}();

bool Is(char ch, std::uint8_t what) {
  return (kClasses[static_cast<unsigned char>(ch)] & what) != 0;
}

// An attribute value read from the text, with the named entities replaced; false for what the
// scan leaves to the document reader.
bool DecodeValue(std::string_view raw, std::string& out) {
  out.clear();
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t amp = raw.find('&', at);
    out.append(raw.substr(at, amp == std::string_view::npos ? raw.npos : amp - at));
    if (amp == std::string_view::npos) return true;
    const std::size_t semi = raw.find(';', amp);
    if (semi == std::string_view::npos) return false;
    const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
    if (entity == "amp") {
      out.push_back('&');
    } else if (entity == "lt") {
      out.push_back('<');
    } else if (entity == "gt") {
      out.push_back('>');
    } else if (entity == "quot") {
      out.push_back('"');
    } else if (entity == "apos") {
      out.push_back('\'');
    } else {
      return false;
    }
    at = semi + 1;
  }
  return true;
}

// A decimal number as IntAttribute reads one: the whole text or 0.
[[gnu::always_inline]] inline std::int32_t Number(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (negative) ++at;
  // Nine digits cannot overflow: the usual ids, prices and times need no general conversion.
  if (at != end && end - at <= 9) {
    std::int32_t value = 0;
    for (; at != end; ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9) return 0;
      value = value * 10 + static_cast<std::int32_t>(digit);
    }
    return negative ? -value : value;
  }
  std::int32_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return (text.empty() || error != std::errc() || stop != end) ? 0 : value;
}

// The attributes the catalogue's elements carry, in the order the game writes them.
enum Attr : int { kId, kName_, kThemeId, kPrice, kDiff, kTime, kPages, kType, kFrom, kAttrs };
constexpr std::string_view kAttrNames[kAttrs] = {"id",   "name",  "theme_id", "price", "diff",
                                                 "time", "pages", "type",     "from"};
// A short text to find at the cursor, also as two masked words, so that where the text has
// sixteen bytes left it is compared in two steps instead of byte by byte.
struct Opening {
  std::string_view text;
  std::uint64_t word[2] = {0, 0};
  std::uint64_t mask[2] = {0, 0};
};

constexpr Opening MakeOpening(std::string_view text) {
  Opening opening{text};
  for (std::size_t i = 0; i < text.size() && i < 16; ++i) {
    const unsigned shift = 8 * (i % 8);
    opening.word[i / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
    opening.mask[i / 8] |= std::uint64_t{0xFF} << shift;
  }
  return opening;
}

// Each as the usual form writes it: one blank before, the value in double quotes.
constexpr Opening kUsualOpenings[kAttrs] = {
    MakeOpening(" id=\""),    MakeOpening(" name=\""), MakeOpening(" theme_id=\""),
    MakeOpening(" price=\""), MakeOpening(" diff=\""), MakeOpening(" time=\""),
    MakeOpening(" pages=\""), MakeOpening(" type=\""), MakeOpening(" from=\"")};
constexpr Opening kEmptyEnd = MakeOpening("/>");
constexpr Attr kThemeOrder[] = {kId, kName_, kDiff, kTime, kPages, kType};
constexpr Attr kCardOrder[] = {kId, kName_, kThemeId, kPrice};
constexpr Attr kCombOrder[] = {kThemeId, kId, kFrom, kTime};

enum class Element { kTheme, kCard, kComb, kOther };

class Scanner {
 public:
  // The text's closing NUL ends every loop below that would run past the end: none checks it.
  explicit Scanner(const std::string& text) : text_(text), s_(text.c_str()) {}

  bool Run(CatalogueBuilder& builder) {
    if (!Declaration()) return false;
    SkipSpace();
    if (!Take('<')) return false;
    std::string_view root;
    if (!TagName(root)) return false;
    Element ignored = Element::kOther;
    bool empty = false;
    if (!Attributes(ignored, empty)) return false;
    if (!empty) {
      while (true) {
        SkipSpace();
        if (!Take('<')) return false;
        if (Take('/')) break;
        std::string_view name;
        if (!TagName(name)) return false;
        Element element = Kind(name);
        bool childEmpty = false;
        if (!UsualAttributes(element) && (!Attributes(element, childEmpty) || !childEmpty)) {
          return false;
        }
        Keep(element, builder);
      }
      std::string_view closing;
      if (!TagName(closing) || closing != root || !Take('>')) return false;
    }
    SkipSpace();
    return at_ == text_.size();
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return s_[at_]; }
  bool Take(char ch) {
    if (s_[at_] != ch || ch == '\0') return false;
    ++at_;
    return true;
  }
  void SkipSpace() {
    while (Is(s_[at_], kSpace)) ++at_;
  }

  // `<?xml ...?>` at the very start, its attributes well formed; nothing else may come first.
  bool Declaration() {
    if (text_.substr(0, 2) != "<?") return true;
    if (text_.substr(0, 5) != "<?xml" || text_.size() < 6 || !Is(text_[5], kSpace)) return false;
    at_ = 5;
    while (true) {
      SkipSpace();
      if (text_.substr(at_, 2) == "?>") {
        at_ += 2;
        return true;
      }
      std::string_view name, raw;
      // The document reader ends the declaration at the first "?>", inside a value or not.
      if (!Attribute(name, raw) || raw.find('?') != raw.npos) return false;
      if (!DecodeValue(raw, scratch_)) return false;
      if (AtEnd() || !(Is(Peek(), kSpace) || Peek() == '?')) return false;
    }
  }

  bool TagName(std::string_view& name) {
    const std::size_t begin = at_;
    if (!Is(s_[at_], kNameStart)) return false;
    while (Is(s_[at_], kName)) ++at_;
    name = text_.substr(begin, at_ - begin);
    return true;
  }

  // name="value" or name='value', blanks allowed around '='; the raw value between the quotes.
  bool Attribute(std::string_view& name, std::string_view& raw) {
    if (!TagName(name)) return false;
    SkipSpace();
    if (!Take('=')) return false;
    SkipSpace();
    const char quote = Peek();
    if (quote != '"' && quote != '\'') return false;
    const std::size_t begin = ++at_;
    while (true) {
      while (!Is(s_[at_], kValueStop)) ++at_;
      const char ch = s_[at_];  // NUL: the end of the text, or a NUL inside it
      if (ch == quote) break;
      if (ch == '&' || ch == (quote == '"' ? '\'' : '"')) {
        ++at_;
        continue;
      }
      return false;  // a blank the reader would turn into a space, '<' or NUL
    }
    raw = text_.substr(begin, at_ - begin);
    ++at_;
    return true;
  }

  static Element Kind(std::string_view name) {
    if (name == "theme") return Element::kTheme;
    if (name == "card") return Element::kCard;
    if (name == "comb") return Element::kComb;
    return Element::kOther;
  }

  static std::span<const Attr> Order(Element element) {
    switch (element) {
      case Element::kTheme:
        return kThemeOrder;
      case Element::kCard:
        return kCardOrder;
      case Element::kComb:
        return kCombOrder;
      case Element::kOther:
        break;
    }
    return {};
  }

  // No opening holds a NUL, so the byte-wise comparison stops at the text's end at the latest.
  bool StartsWith(const Opening& opening) const {
    if constexpr (std::endian::native == std::endian::little) {
      if (text_.size() - at_ >= 16) {
        std::uint64_t have[2];
        std::memcpy(have, s_ + at_, sizeof have);
        return ((have[0] ^ opening.word[0]) & opening.mask[0]) == 0 &&
               ((have[1] ^ opening.word[1]) & opening.mask[1]) == 0;
      }
    }
    for (std::size_t i = 0; i < opening.text.size(); ++i) {
      if (s_[at_ + i] != opening.text[i]) return false;
    }
    return true;
  }

  // Where the plain run of a value starting at `at` ends, four bytes a step: a stop byte always
  // comes, the closing NUL at the latest, and nothing after it is read.
  std::size_t PlainRunEnd(std::size_t at) const {
    while (true) {
      if (Is(s_[at], kValueStop)) return at;
      if (Is(s_[at + 1], kValueStop)) return at + 1;
      if (Is(s_[at + 2], kValueStop)) return at + 2;
      if (Is(s_[at + 3], kValueStop)) return at + 3;
      at += 4;
    }
  }

  // A catalogue element exactly as the game writes it: its attributes in the usual order, each
  // after one blank, plain values in double quotes, and "/>". Anything else goes back to where
  // it started, for the general reading below.
  bool UsualAttributes(Element element) {
    const std::size_t start = at_;
    seen_ = 0;
    for (const Attr attr : Order(element)) {
      if (!StartsWith(kUsualOpenings[attr])) break;
      const std::size_t begin = at_ + kUsualOpenings[attr].text.size();
      const std::size_t end = PlainRunEnd(begin);
      if (s_[end] != '"') break;
      values_[attr] = text_.substr(begin, end - begin);
      seen_ |= 1u << attr;
      at_ = end + 1;
    }
    if (seen_ != 0 && StartsWith(kEmptyEnd)) {
      at_ += 2;
      return true;
    }
    at_ = start;
    return false;
  }

  // The attributes up to the tag's end; `empty` when it ends with "/>". For the catalogue's
  // elements, the values of the attributes they carry, the first of a repeated name counting.
  bool Attributes(Element element, bool& empty) {
    const std::span<const Attr> order = Order(element);
    std::size_t expected = 0;
    seen_ = 0;
    while (true) {
      const bool spaced = Is(s_[at_], kSpace);
      SkipSpace();
      if (Take('>')) {
        empty = false;
        return true;
      }
      if (Take('/')) {
        empty = true;
        return Take('>');
      }
      if (!spaced) return false;
      std::string_view name, raw;
      if (!Attribute(name, raw)) return false;
      if (order.empty()) {
        if (raw.find('&') != raw.npos && !DecodeValue(raw, scratch_)) return false;
        continue;
      }
      // The usual order first; any other is looked up.
      int attr = -1;
      if (expected < order.size() && name == kAttrNames[order[expected]]) {
        attr = order[expected++];
      } else {
        for (const Attr candidate : order) {
          if (name == kAttrNames[candidate]) attr = candidate;
        }
      }
      if (attr < 0 || (seen_ & (1u << attr))) {
        if (raw.find('&') != raw.npos && !DecodeValue(raw, scratch_)) return false;
        continue;
      }
      if (raw.find('&') != raw.npos) {
        if (!DecodeValue(raw, decoded_[attr])) return false;
        values_[attr] = decoded_[attr];
      } else {
        values_[attr] = raw;
      }
      seen_ |= 1u << attr;
    }
  }

  std::string_view Value(Attr attr) const {
    return (seen_ & (1u << attr)) ? values_[attr] : std::string_view();
  }
  std::int32_t Int(Attr attr) const { return Number(Value(attr)); }

  void Keep(Element element, CatalogueBuilder& builder) const {
    switch (element) {
      case Element::kTheme: {
        TThemeInfo theme;
        theme.Id = Int(kId);
        theme.Diff = static_cast<std::uint8_t>(Int(kDiff) & 0xFF);
        theme.Time = Int(kTime);
        theme.Pages = Int(kPages) == 1;
        theme.Type = static_cast<std::uint8_t>(Int(kType) & 0xFF);
        builder.Theme(theme, Value(kName_));
        break;
      }
      case Element::kCard:
        builder.Card(TCardInfo{Int(kId), {}, Int(kThemeId), Int(kPrice)}, Value(kName_));
        break;
      case Element::kComb: {
        TCombInfo comb;
        comb.ThemeId = Int(kThemeId);
        comb.Id = Int(kId);
        ReadRecipeSources(Value(kFrom), comb);
        comb.Time = Int(kTime);
        builder.Comb(comb);
        break;
      }
      case Element::kOther:
        break;
    }
  }

  std::string_view text_;
  const char* s_;
  std::size_t at_ = 0;
  std::uint32_t seen_ = 0;
  std::string_view values_[kAttrs];
  std::string decoded_[kAttrs];
  std::string scratch_;
};

}  // namespace

bool ScanCardCatalogue(const std::string& text, CatalogueTables& tables) {
  CatalogueBuilder builder;
  if (!Scanner(text).Run(builder)) return false;
  std::move(builder).Into(tables);
  return true;
}

}  // namespace vandri
