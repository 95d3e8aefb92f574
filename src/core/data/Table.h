#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vandri {

// One row of a table: the record it owns and the row's tick box. The views make every text
// of a row from its record when it is drawn.
template <class Record>
struct TableRow {
  Record record;
  bool checked = false;  // the row's tick box, where the view has one
};

// An ordered list of rows. A row added with Add is found by its record's integer `Id`: the
// first row in list order with that id, through an index kept in step with the rows. A row
// found by its position alone (a box slot, a stove, a market offer) is added with Append.
// Every access that may change a row moves the generation on, so that whoever keeps a copy can
// tell whether it is still current without comparing rows.
template <class Record>
class Table {
 public:
  using Row = TableRow<Record>;

  std::size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  std::uint64_t Generation() const { return generation_; }

  void Clear() {
    ++generation_;
    rows_.clear();
    index_.clear();
  }

  // Room for `count` rows, for a reader that knows how many it adds.
  void Reserve(std::size_t count) {
    rows_.reserve(count);
    index_.reserve(count);
  }

  Row& Add(Record record) requires requires { record.Id; }
  {
    ++generation_;
    index_.try_emplace(record.Id, rows_.size());
    rows_.push_back(Row{std::move(record)});
    return rows_.back();
  }

  // A row found by its position only: not in the index.
  Row& Append(Record record) {
    ++generation_;
    rows_.push_back(Row{std::move(record)});
    return rows_.back();
  }
  // Only `count` rows found by their position, each with a default record, made in place.
  void ResetPositions(std::size_t count) {
    Clear();
    rows_.resize(count);
  }

  Row* Find(std::int64_t id) {
    ++generation_;
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &rows_[it->second];
  }
  const Row* Find(std::int64_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &rows_[it->second];
  }
  // The position of the first row with that id, or -1.
  long long IndexOf(std::int64_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? -1 : static_cast<long long>(it->second);
  }

  Row& At(std::size_t i) {
    ++generation_;
    return rows_.at(i);
  }
  const Row& At(std::size_t i) const { return rows_.at(i); }
  // Whether `i` names a row: answers that index tables by slot are checked with it.
  bool Has(long long i) const { return i >= 0 && static_cast<std::size_t>(i) < rows_.size(); }

  auto begin() {
    ++generation_;
    return rows_.begin();
  }
  auto end() { return rows_.end(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

  // Reorders the rows (a stable sort of the progress lists); the index follows.
  template <class Less>
  void StableSort(Less less) requires requires(Record r) {
    r.Id;
  }
  {
    ++generation_;
    std::stable_sort(rows_.begin(), rows_.end(), less);
    index_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) index_.try_emplace(rows_[i].record.Id, i);
  }

 private:
  std::vector<Row> rows_;
  std::unordered_map<std::int64_t, std::size_t> index_;
  std::uint64_t generation_ = 0;
};

// A drop-down list: shown texts and their hidden values, and the selected entry.
struct DropDown {
  std::vector<std::string> items;
  std::vector<std::string> values;
  int selected = -1;

  void Clear() {
    items.clear();
    values.clear();
    selected = -1;
  }
  void Add(std::string text, std::string value) {
    items.push_back(std::move(text));
    values.push_back(std::move(value));
  }
  // Selects the first entry whose value is `value`; none when there is no such entry.
  void SelectValue(const std::string& value) {
    selected = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] == value) {
        selected = static_cast<int>(i);
        return;
      }
    }
  }
};

}  // namespace vandri
