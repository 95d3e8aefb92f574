#include "core/settings/SettingsStore.h"

namespace vandri {

void SettingsStore::Load() {
  TCardSet cardSet;
  TCardNum cardNum;
  TConfig config;
  files_.LoadCardSet(qq_, cardSet);
  files_.LoadCardNum(qq_, cardNum);
  files_.LoadConfig(qq_, config);
  std::lock_guard lock(mutex_);
  cardSet_ = cardSet;
  cardNum_ = cardNum;
  config_ = config;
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
  files_.SaveCardSet(qq_, record);
}

void SettingsStore::SaveCardNum(const TCardNum& record) {
  {
    std::lock_guard lock(mutex_);
    cardNum_ = record;
  }
  files_.SaveCardNum(qq_, record);
}

void SettingsStore::SaveConfig(const TConfig& record) {
  {
    std::lock_guard lock(mutex_);
    config_ = record;
  }
  files_.SaveConfig(qq_, record);
}

}  // namespace vandri
