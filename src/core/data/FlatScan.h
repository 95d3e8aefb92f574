#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace vandri::flatscan {

// The one-pass reading of the game's flat lists (one root, under it only empty elements whose
// attribute values hold no more than the five named entities), for the catalogue reader, which
// takes such a list straight from its text. Whatever has another shape makes the scan answer false,
// so that the document reader judges it.

// Byte classes, as the XML reader tells them apart.
enum : std::uint8_t {
  kSpace = 1,      // blanks between tags and attributes
  kNameStart = 2,  // may start an element or attribute name
  kName = 4,       // may continue one
  kValueStop = 8,  // ends the plain run of an attribute value: quotes, '&', '<', blanks, NUL
};

inline constexpr std::array<std::uint8_t, 256> kClasses = [] {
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

inline bool Is(char ch, std::uint8_t what) {
  return (kClasses[static_cast<unsigned char>(ch)] & what) != 0;
}

// An attribute value read from the text, with the named entities replaced; false for what the
// scan leaves to the document reader.
inline bool DecodeValue(std::string_view raw, std::string& out) {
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

// A short text to find at the cursor, held as two masked words, so that where the text has
// sixteen bytes left it is compared in two steps instead of byte by byte.
struct Opening {
  std::size_t size = 0;
  std::uint64_t word[2] = {0, 0};
  std::uint64_t mask[2] = {0, 0};

  constexpr void Append(char ch) {
    const unsigned shift = 8 * (size % 8);
    word[size / 8] |= std::uint64_t{static_cast<unsigned char>(ch)} << shift;
    mask[size / 8] |= std::uint64_t{0xFF} << shift;
    ++size;
  }
  constexpr char At(std::size_t i) const {
    return static_cast<char>((word[i / 8] >> (8 * (i % 8))) & 0xFF);
  }
};

constexpr Opening MakeOpening(std::string_view text) {
  Opening opening;
  for (const char ch : text) opening.Append(ch);
  return opening;
}

inline constexpr std::size_t kMaxAttributes = 8;

// One kind of element a scan reads: its name (empty for every element) and the attributes it
// keeps, in the order the game writes them, each also as the usual form opens it (one blank
// before the name, '=' and a double quote after it) and as any form does (without the quote).
struct ElementKind {
  std::string_view name;
  std::array<std::string_view, kMaxAttributes> attributes{};
  std::array<Opening, kMaxAttributes> openings{};
  std::array<Opening, kMaxAttributes> anyQuote{};
  std::size_t count = 0;
};

// An opening holds at most sixteen bytes: " " + name + "=\"" must fit.
constexpr ElementKind MakeKind(std::string_view name,
                               std::initializer_list<std::string_view> attributes) {
  ElementKind kind{name};
  for (const std::string_view attribute : attributes) {
    if (kind.count == kMaxAttributes || attribute.size() > 13) throw "attribute list too long";
    kind.attributes[kind.count] = attribute;
    Opening& opening = kind.anyQuote[kind.count];
    opening.Append(' ');
    for (const char ch : attribute) opening.Append(ch);
    opening.Append('=');
    kind.openings[kind.count] = opening;
    kind.openings[kind.count++].Append('"');
  }
  return kind;
}

// The kind of an element that is none of the scan's.
inline constexpr int kOther = -1;

// Where a scan takes its text from piece by piece: it appends at most `most` more bytes to
// `window` and answers false once the text has ended.
using MoreText = std::function<bool(std::string& window, std::size_t most)>;

// The lexical pieces of a scan: a cursor over the text and the parts of a tag as the XML reader
// reads them. Each answers false for what it does not read, the cursor then anywhere.
class Lexer {
 protected:
  // The text's closing NUL ends every loop below that would run past the end: none checks it.
  explicit Lexer(const std::string& text) : text_(text), s_(text.c_str()) {}
  // A text that comes in pieces, read through a window that holds what is not read yet.
  explicit Lexer(MoreText more) : s_(window_.c_str()), more_(std::move(more)) {}

  // The window from `start` on with more text after it: what lies before `start` is read and
  // dropped, and `start` becomes 0. Each call asks for as much again as the window holds, so
  // that a part that needs much text costs a few calls. False when the whole text is there.
  bool Extend(std::size_t& start) {
    if (!more_) return false;
    window_.erase(0, start);
    start = 0;
    if (!more_(window_, std::max(kPiece, window_.size()))) more_ = nullptr;
    text_ = window_;
    s_ = window_.c_str();
    return true;
  }
  // Whether text may still come after the window.
  bool MoreToCome() const { return static_cast<bool>(more_); }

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

  // name="value" or name='value', blanks allowed around '='; the raw value between the quotes.
  // `entities` tells whether the value holds an '&'.
  bool Attribute(std::string_view& name, std::string_view& raw) {
    bool entities = false;
    return Attribute(name, raw, entities);
  }
  bool Attribute(std::string_view& name, std::string_view& raw, bool& entities) {
    if (!TagName(name)) return false;
    SkipSpace();
    if (!Take('=')) return false;
    SkipSpace();
    const char quote = Peek();
    if (quote != '"' && quote != '\'') return false;
    const std::size_t begin = ++at_;
    while (true) {
      at_ = PlainRunEnd(at_);
      const char ch = s_[at_];  // NUL: the end of the text, or a NUL inside it
      if (ch == quote) break;
      if (ch == '&' || ch == (quote == '"' ? '\'' : '"')) {
        entities = entities || ch == '&';
        ++at_;
        continue;
      }
      return false;  // a blank the reader would turn into a space, '<' or NUL
    }
    raw = text_.substr(begin, at_ - begin);
    ++at_;
    return true;
  }

  // The attributes up to the tag's end, each handed to keep(name, raw, entities), which may
  // refuse it; `empty` when the tag ends with "/>" rather than ">".
  template <class Keep>
  bool TagAttributes(bool& empty, Keep&& keep) {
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
      std::string_view name, raw;
      bool entities = false;
      if (!spaced || !Attribute(name, raw, entities) || !keep(name, raw, entities)) return false;
    }
  }

  static constexpr std::size_t kPiece = 64 * 1024;

  std::string_view text_;
  std::string window_;  // of a text that comes in pieces
  const char* s_;
  std::size_t at_ = 0;
  std::string scratch_;
  MoreText more_;
};

// `Kinds`, an array of ElementKind, is known when the scan is compiled, so that the fast path
// compares each attribute's opening as a constant.
template <const auto& Kinds>
class Scanner : private Lexer {
 public:
  explicit Scanner(const std::string& text) : Lexer(text) {}
  explicit Scanner(MoreText more) : Lexer(std::move(more)) {}

  // Calls keep(kind, *this) for every element under the root, its values readable through
  // Value and Int meanwhile; answers whether the whole text had the shape the scan reads.
  // A text in pieces is read a part at a time (the start up to the root's tag, each element
  // under it, the end); a part that the window ends in the middle of is read again with more
  // text, so that each part is judged as the whole text would judge it.
  template <class Keep>
  bool Run(Keep&& keep) {
    std::string root;  // its own copy: the window moves on
    bool empty = false;
    if (!InWhole([&] {
          std::string_view name;
          if (!Declaration()) return false;
          SkipSpace();
          if (!Take('<') || !TagName(name)) return false;
          root = name;
          return Attributes(kOther, empty);
        })) {
      return false;
    }
    for (bool closed = empty; !closed;) {
      int kind = kOther;
      if (!InWhole([&] {
            closed = false;
            SkipSpace();
            if (!Take('<')) return false;
            std::string_view name;
            if (Take('/')) {
              closed = true;
              return TagName(name) && name == root && Take('>');
            }
            if (!TagName(name)) return false;
            kind = Kind(name);
            bool childEmpty = false;
            return UsualAttributes(kind) || (Attributes(kind, childEmpty) && childEmpty);
          })) {
        return false;
      }
      if (!closed) keep(kind, *this);
    }
    return InWhole([&] {
      SkipSpace();
      return at_ == text_.size() && !MoreToCome();
    });
  }

  // The value of the element's attribute at `index` of its kind's list; empty when missing.
  std::string_view Value(std::size_t index) const {
    return (seen_ & (1u << index)) ? values_[index] : std::string_view();
  }
  std::int32_t Int(std::size_t index) const { return Number(Value(index)); }

 private:
  static int Kind(std::string_view name) {
    for (std::size_t i = 0; i < std::size(Kinds); ++i) {
      if (Kinds[i].name.empty() || Kinds[i].name == name) return static_cast<int>(i);
    }
    return kOther;
  }

  static std::span<const std::string_view> Order(int kind) {
    if (kind == kOther) return {};
    const ElementKind& k = Kinds[static_cast<std::size_t>(kind)];
    return {k.attributes.data(), k.count};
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
    for (std::size_t i = 0; i < opening.size; ++i) {
      if (s_[at_ + i] != opening.At(i)) return false;
    }
    return true;
  }

  // An element as the game writes it: each attribute after one blank, its value in either
  // quote, and "/>". Each attribute is compared with the kind's openings, a word at a time: the
  // kind's own order in double quotes first, then the one after the last found and the others
  // in either quote, so that any order and attributes the kind does not keep cost a few
  // comparisons more. Anything else goes back to where it started, for the general reading.
  bool UsualAttributes(int kind) {
    const std::size_t start = at_;
    seen_ = 0;
    if (kind == kOther) return false;
    const ElementKind& k = Kinds[static_cast<std::size_t>(kind)];
    std::size_t expected = 0;
    // The usual form first, as it was compiled: the kind's order, double quotes, plain values.
    for (; expected < k.count && StartsWith(k.openings[expected]); ++expected) {
      const std::size_t begin = at_ + k.openings[expected].size;
      const std::size_t end = PlainRunEnd(begin);
      if (s_[end] != '"') {
        if (!KeepValue(expected, begin - 1, k.count)) return Restart(start);
        continue;
      }
      values_[expected] = text_.substr(begin, end - begin);
      seen_ |= 1u << expected;
      at_ = end + 1;
    }
    if (expected == k.count && StartsWith(kEmptyEnd)) {
      at_ += 2;
      return true;
    }
    while (s_[at_] == ' ') {
      if (s_[at_ + 1] == '/') {  // " />"
        ++at_;
        break;
      }
      const std::size_t attr = Match(k, expected);
      std::size_t begin;
      if (attr < k.count) {
        begin = at_ + k.anyQuote[attr].size;
      } else {
        ++at_;
        std::string_view name;
        if (!TagName(name) || s_[at_] != '=') return Restart(start);
        begin = at_ + 1;
      }
      if (!KeepValue(attr, begin, k.count)) return Restart(start);
      expected = attr + 1;
    }
    if (seen_ != 0 && StartsWith(kEmptyEnd)) {
      at_ += 2;
      return true;
    }
    return Restart(start);
  }

  // Which of the kind's attributes opens at the cursor, `expected` tried first; the kind's count
  // for one it does not keep.
  std::size_t Match(const ElementKind& k, std::size_t expected) const {
    if (expected < k.count && StartsWith(k.anyQuote[expected])) return expected;
    for (std::size_t attr = 0; attr < k.count; ++attr) {
      if (attr != expected && StartsWith(k.anyQuote[attr])) return attr;
    }
    return k.count;
  }

  // The value in either quote at `begin`, kept as the element's attribute `attr` unless that is
  // the kind's count (one it does not keep) or already seen (the first of a name counts). False
  // for what the general reading must judge: a blank it would turn into a space, '<' or NUL, or
  // in a value it reads an entity other than the five named ones.
  bool KeepValue(std::size_t attr, std::size_t begin, std::size_t count) {
    const char quote = s_[begin];
    if (quote != '"' && quote != '\'') return false;
    std::size_t end = begin + 1;
    bool entities = false;
    while (true) {
      end = PlainRunEnd(end);
      const char ch = s_[end];
      if (ch == quote) break;
      if (ch != '&' && ch != (quote == '"' ? '\'' : '"')) return false;
      entities = entities || ch == '&';
      ++end;
    }
    const std::string_view raw = text_.substr(begin + 1, end - begin - 1);
    at_ = end + 1;
    // What an attribute the kind does not keep says matters to no reader: its entities are not
    // even looked at.
    if (attr >= count) return true;
    return Keep(attr, raw, entities);
  }

  // The value of the kept attribute `attr`, unless one came already (the first of a name counts;
  // a later one's entities are still judged); false for an entity DecodeValue does not take.
  bool Keep(std::size_t attr, std::string_view raw, bool entities) {
    if (seen_ & (1u << attr)) return !entities || DecodeValue(raw, scratch_);
    if (entities) {
      if (!DecodeValue(raw, decoded_[attr])) return false;
      values_[attr] = decoded_[attr];
    } else {
      values_[attr] = raw;
    }
    seen_ |= 1u << attr;
    return true;
  }

  bool Restart(std::size_t start) {
    at_ = start;
    seen_ = 0;
    return false;
  }

  // The attributes up to the tag's end; `empty` when it ends with "/>". For the scan's kinds,
  // the values of the attributes they keep, the first of a repeated name counting.
  bool Attributes(int kind, bool& empty) {
    const std::span<const std::string_view> order = Order(kind);
    std::size_t expected = 0;
    seen_ = 0;
    return TagAttributes(empty, [&](std::string_view name, std::string_view raw, bool entities) {
      // The usual order first; any other is looked up.
      int attr = -1;
      if (expected < order.size() && name == order[expected]) {
        attr = static_cast<int>(expected++);
      } else {
        for (std::size_t candidate = 0; candidate < order.size(); ++candidate) {
          if (name == order[candidate]) attr = static_cast<int>(candidate);
        }
      }
      if (attr < 0) return !entities || DecodeValue(raw, scratch_);
      return Keep(static_cast<std::size_t>(attr), raw, entities);
    });
  }

  static constexpr Opening kEmptyEnd = MakeOpening("/>");

  // Reads one part from the cursor; when it fails while more text may come, reads it again from
  // its start with more text in the window.
  template <class Part>
  bool InWhole(Part&& part) {
    std::size_t start = at_;
    while (!part()) {
      if (!Extend(start)) return false;
      at_ = start;
    }
    return true;
  }

  std::uint32_t seen_ = 0;
  std::string_view values_[kMaxAttributes];
  std::string decoded_[kMaxAttributes];
};

}  // namespace vandri::flatscan
