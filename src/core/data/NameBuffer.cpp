/*
 * Copies names one after another into blocks of at least 64 KiB, starting a new block when the
 * current one lacks room, so earlier views stay valid.
 */
#include "core/data/NameBuffer.h"

#include <algorithm>
#include <cstring>

namespace vandri {

std::string_view NameBuffer::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > room_ - used_) {
    // A name longer than a block gets a block of exactly its size.
    room_ = std::max(kBlockBytes, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

void NameBuffer::Clear() {
  blocks_.clear();
  used_ = 0;
  room_ = 0;
}

}  // namespace vandri
