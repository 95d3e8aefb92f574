/*
 * Wraps PCRE2's 8-bit API: a pattern is compiled once into a Code shared by every copy of the
 * Regex, and each FirstMatch makes its own match data and copies the captured substrings into a
 * RegexMatch.
 */
#include "core/session/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace vandri {

// Frees the compiled pattern when the last shared_ptr holding it goes away; copying is deleted.
struct Regex::Code {
  explicit Code(pcre2_code* c) : code(c) {}
  ~Code() { pcre2_code_free(code); }
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
  pcre2_code* code;
};

std::string RegexMatch::Group(std::size_t index) const {
  return index < groups_.size() && groups_[index] ? *groups_[index] : std::string();
}

bool RegexMatch::Participated(std::size_t index) const {
  return index < groups_.size() && groups_[index].has_value();
}

Regex::Regex(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The length is passed, so the pattern need not end with a NUL; options 0 mean byte-wise
  // matching, not UTF.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                                   &error, &offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw RegexError("bad pattern \"" + std::string(pattern) + "\" at " + std::to_string(offset) +
                     ": " + reinterpret_cast<const char*>(message));
  }
  code_ = std::make_shared<Code>(code);
}

std::optional<RegexMatch> Regex::FirstMatch(std::string_view subject) const {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr), pcre2_match_data_free);
  if (!data) throw RegexError("out of memory for a match");
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), 0, 0, data.get(), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) throw RegexError("match failed with PCRE2 error " + std::to_string(rc));

  std::uint32_t captures = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &captures);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  // One slot per capture group plus the whole match; groups that took no part stay empty.
  std::vector<std::optional<std::string>> groups(captures + 1);
  // rc is one more than the highest group that matched, so groups beyond it stay empty without
  // reading their ovector pairs.
  for (std::uint32_t i = 0; i <= captures && static_cast<int>(i) < rc; ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    groups[i] = std::string(subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
  }
  return RegexMatch(std::move(groups));
}

}  // namespace vandri
