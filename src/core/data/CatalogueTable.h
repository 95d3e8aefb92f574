#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/data/IdIndex.h"
#include "core/data/NameBuffer.h"

namespace vandri {

// A table of the catalogues: flat records in list order, found by id (the first record in list
// order with that id) when they have one, their names (or the texts a record lists in kTexts) in
// one buffer of the table's own. It has no captions or row texts: the views make those when they
// show a row.
// Copies share the records, so that every snapshot of one read holds the engine's own catalogue
// rather than a copy of it; a change through a copy that shares first makes that copy its own.
template <class Record>
class CatalogueTable {
 public:
  std::size_t Size() const { return data_ ? data_->records.size() : 0; }
  bool Empty() const { return Size() == 0; }
  std::uint64_t Generation() const { return generation_; }

  const Record& At(std::size_t i) const { return Records().at(i); }
  const Record* Find(std::int64_t id) const {
    const std::uint32_t at = Position(id);
    return at == IdIndex::kNone ? nullptr : &data_->records[at];
  }
  auto begin() const { return Records().begin(); }
  auto end() const { return Records().end(); }

  void Clear() {
    ++generation_;
    data_.reset();
  }
  // Appends a record; its name is copied into the table.
  void Add(Record record) {
    Data& data = Own();
    ++generation_;
    KeepName(record, data.names);
    if constexpr (kHasId) {
      data.index.Insert(record.Id, static_cast<std::uint32_t>(data.records.size()));
    }
    data.records.push_back(std::move(record));
  }
  // The record with that id, to change in place; null when there is none.
  Record* Edit(std::int64_t id) {
    if (Position(id) == IdIndex::kNone) return nullptr;
    Data& data = Own();
    ++generation_;
    return &data.records[Position(id)];
  }
  // All records at once, their names already in `names`: the index is made at its final size.
  void Replace(std::vector<Record> records, NameBuffer names) {
    auto data = std::make_shared<Data>();
    data->records = std::move(records);
    data->names = std::move(names);
    if constexpr (kHasId) {
      data->index.Reserve(data->records.size());
      for (std::size_t i = 0; i < data->records.size(); ++i) {
        data->index.Insert(data->records[i].Id, static_cast<std::uint32_t>(i));
      }
    }
    ++generation_;
    data_ = std::move(data);
  }

 private:
  struct Data {
    std::vector<Record> records;
    NameBuffer names;
    IdIndex index;
  };

  static constexpr bool kHasId = requires(const Record& record) { record.Id; };

  static void KeepName(Record& record, NameBuffer& names) {
    if constexpr (requires { Record::kTexts; }) {
      for (const auto text : Record::kTexts) record.*text = names.Keep(record.*text);
    } else if constexpr (requires { record.Name; }) {
      record.Name = names.Keep(record.Name);
    }
  }

  const std::vector<Record>& Records() const {
    static const std::vector<Record> kNoRecords;
    return data_ ? data_->records : kNoRecords;
  }

  std::uint32_t Position(std::int64_t id) const {
    if (!data_ || id < std::numeric_limits<std::int32_t>::min() ||
        id > std::numeric_limits<std::int32_t>::max()) {
      return IdIndex::kNone;
    }
    return data_->index.Find(static_cast<std::int32_t>(id));
  }

  Data& Own() {
    if (!data_) {
      data_ = std::make_shared<Data>();
    } else if (data_.use_count() > 1) {
      auto copy = std::make_shared<Data>();
      copy->records = data_->records;
      for (Record& record : copy->records) KeepName(record, copy->names);
      copy->index = data_->index;
      data_ = std::move(copy);
    } else {
      // The last other holder may have let go on another thread: see its reads finished.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *data_;
  }

  std::shared_ptr<Data> data_;
  std::uint64_t generation_ = 0;
};

}  // namespace vandri
