#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vandri {

struct RegexError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The groups of one match; group 0 is the whole match. A group that took no part is empty.
class RegexMatch {
 public:
  explicit RegexMatch(std::vector<std::optional<std::string>> groups)
      : groups_(std::move(groups)) {}
  std::string Group(std::size_t index) const;
  bool Participated(std::size_t index) const;
  std::size_t GroupCount() const { return groups_.size(); }

 private:
  std::vector<std::optional<std::string>> groups_;
};

// A Perl-compatible pattern (PCRE2), compiled once, matched byte-wise. Safe to share between
// threads: each match makes its own match data.
class Regex {
 public:
  explicit Regex(std::string_view pattern);
  std::optional<RegexMatch> FirstMatch(std::string_view subject) const;

 private:
  struct Code;
  std::shared_ptr<Code> code_;
};

}  // namespace vandri
