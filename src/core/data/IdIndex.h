#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vandri {

// Positions of records by their integer id: the first position added for an id wins, as the
// first row in list order does. Open addressing over one flat array, so that a catalogue's index
// costs a few bytes a record and no allocation per record.
class IdIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Room for `count` ids without growing.
  void Reserve(std::size_t count);
  void Clear();
  // Keeps `position` for `id` unless the id already has one.
  void Insert(std::int32_t id, std::uint32_t position);
  std::uint32_t Find(std::int32_t id) const;
  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::int32_t id = 0;
    std::uint32_t position = kNone;
  };
  std::size_t Home(std::int32_t id) const;
  void Grow(std::size_t capacity);

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 32;
};

}  // namespace vandri
