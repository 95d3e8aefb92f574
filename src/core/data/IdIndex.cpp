/*
 * Maps integer ids to record positions by linear probing over an array whose size is a power of
 * two. Home picks the starting slot, Insert and Find walk forward from it to an empty slot, and
 * Grow rehashes every kept pair into a larger array. Insert keeps the array at most half full, so
 * every walk meets an empty slot.
 */
#include "core/data/IdIndex.h"

#include <bit>

namespace vandri {

std::size_t IdIndex::Home(std::int32_t id) const {
  // Fibonacci hashing: neighbouring ids (a catalogue's are) spread over the whole array.
  return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 0x9E3779B9u) >> shift_);
}

void IdIndex::Reserve(std::size_t count) {
  // At most half full, so that a miss ends after a short probe.
  const std::size_t wanted = std::bit_ceil(count * 2 < 8 ? std::size_t{8} : count * 2);
  if (wanted > slots_.size()) Grow(wanted);
}

void IdIndex::Clear() {
  slots_.clear();
  size_ = 0;
  shift_ = 32;
}

void IdIndex::Grow(std::size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  // For 8 slots shift_ is 29, so Home keeps the top 3 bits of the product, a slot from 0 to 7.
  shift_ = 32 - static_cast<unsigned>(std::countr_zero(capacity));
  size_ = 0;
  for (const Slot& slot : old) {
    if (slot.position != kNone) Insert(slot.id, slot.position);
  }
}

void IdIndex::Insert(std::int32_t id, std::uint32_t position) {
  if ((size_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 8 : slots_.size() * 2);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(id);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.position == kNone) {
      slot = Slot{id, position};
      ++size_;
      return;
    }
    // A second insert of an id leaves its first position in place.
    if (slot.id == id) return;
  }
}

std::uint32_t IdIndex::Find(std::int32_t id) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(id);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position == kNone) return kNone;
    if (slot.id == id) return slot.position;
  }
}

}  // namespace vandri
