#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace vandri {

// The names of a catalogue, one after another in a few large blocks. A kept name never moves,
// also when the buffer itself is moved, so records hold plain views into it.
class NameBuffer {
 public:
  NameBuffer() = default;
  NameBuffer(NameBuffer&&) noexcept = default;
  NameBuffer& operator=(NameBuffer&&) noexcept = default;
  NameBuffer(const NameBuffer&) = delete;
  NameBuffer& operator=(const NameBuffer&) = delete;

  // A copy of `text` that lives as long as the buffer.
  std::string_view Keep(std::string_view text);
  void Clear();

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t room_ = 0;
};

}  // namespace vandri
