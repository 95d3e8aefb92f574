/*
 * Keeps one account's three settings records in memory behind a mutex, fills them from
 * SettingsFiles and writes them back, and calls every subscriber after each load or save. A save
 * updates the record in memory before writing its file, so readers see the new value even when the
 * write then throws. Listeners are held as shared pointers so Notify can copy them under the lock
 * and call them with it released.
 */
#include "core/settings/SettingsStore.h"

#include <vector>

namespace vandri {

namespace {

template <class Record>
void LoadRecord(const SettingsFiles& files, const std::string& qq,
                void (SettingsFiles::*load)(std::string_view, Record&) const, Record& record,
                Record (*newRecord)(), SettingsStore::Damaged damaged) {
  try {
    (files.*load)(qq, record);
  } catch (const DamagedSettingsFile&) {
    // Only a damaged file falls back to new-account defaults; under kRefuse it propagates, and any
    // other SettingsError propagates in both modes.
    if (damaged == SettingsStore::Damaged::kRefuse) throw;
    record = newRecord();
  }
}

}  // namespace

void SettingsStore::Load(Damaged damaged) {
  TCardSet cardSet;
  TCardNum cardNum;
  TConfig config;
  // All three are read into locals first, so a throw from any of them leaves the store's records
  // unchanged and no listener is called.
  LoadRecord(files_, qq_, &SettingsFiles::LoadCardSet, cardSet, &NewCardSet, damaged);
  LoadRecord(files_, qq_, &SettingsFiles::LoadCardNum, cardNum, &NewCardNum, damaged);
  LoadRecord(files_, qq_, &SettingsFiles::LoadConfig, config, &NewConfig, damaged);
  {
    std::lock_guard lock(mutex_);
    cardSet_ = cardSet;
    cardNum_ = cardNum;
    config_ = config;
  }
  Notify();
}

int SettingsStore::Subscribe(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and only grow, so an id passed to Unsubscribe is not handed out again.
  listeners_[++lastSubscription_] =
      std::make_shared<const std::function<void()>>(std::move(listener));
  return lastSubscription_;
}

void SettingsStore::Unsubscribe(int subscription) {
  std::lock_guard lock(mutex_);
  listeners_.erase(subscription);
}

void SettingsStore::SaveAndNotify(const std::function<void()>& save) {
  // The record in memory has changed even when its file could not be written.
  try {
    save();
  } catch (...) {
    Notify();
    throw;
  }
  Notify();
}

void SettingsStore::Notify() {
  std::vector<std::shared_ptr<const std::function<void()>>> listeners;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, listener] : listeners_) listeners.push_back(listener);
  }
  // Called with the lock released, so a listener may read the store or unsubscribe; one removed
  // after the copy is still called this once.
  for (const auto& listener : listeners) (*listener)();
}

TCardSet SettingsStore::CardSet() const {
  std::lock_guard lock(mutex_);
  return cardSet_;
}

TCardNum SettingsStore::CardNum() const {
  std::lock_guard lock(mutex_);
  return cardNum_;
}

TConfig SettingsStore::Config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void SettingsStore::SaveCardSet(const TCardSet& record) {
  {
    std::lock_guard lock(mutex_);
    cardSet_ = record;
  }
  SaveAndNotify([&] { files_.SaveCardSet(qq_, record); });
}

void SettingsStore::SaveCardNum(const TCardNum& record) {
  {
    std::lock_guard lock(mutex_);
    cardNum_ = record;
  }
  SaveAndNotify([&] { files_.SaveCardNum(qq_, record); });
}

void SettingsStore::SaveConfig(const TConfig& record) {
  {
    std::lock_guard lock(mutex_);
    config_ = record;
  }
  SaveAndNotify([&] { files_.SaveConfig(qq_, record); });
}

}  // namespace vandri
