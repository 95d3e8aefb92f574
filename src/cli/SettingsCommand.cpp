// vandri-cli settings: the account's three settings records, changed and saved only as the
// dialogs would take them.
#include <iostream>
#include <vector>

#include "cli/CardSettings.h"
#include "cli/Commands.h"
#include "core/data/GameTables.h"
#include "core/engine/CardSetCheck.h"
#include "core/session/ChannelOptions.h"
#include "core/session/TextUtil.h"
#include "core/settings/DataFolder.h"
#include "core/settings/HostSettings.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsText.h"

namespace vandri::cli {
namespace {

// One of the three files as the command loads it. A damaged one stops the command unless
// --reset asked for it to start again from the defaults; it is then set aside before anything
// is written.
template <class Record>
bool LoadFile(const SettingsFiles& files, const std::string& qq,
              void (SettingsFiles::*load)(std::string_view, Record&) const, Record (*fresh)(),
              bool reset, Record& record, std::vector<std::filesystem::path>& damaged) {
  try {
    (files.*load)(qq, record);
    return true;
  } catch (const DamagedSettingsFile& e) {
    if (!reset) {
      std::cerr << "vandri-cli: " << DamagedAdvice(e, qq) << "\n";
      return false;
    }
    record = fresh();
    damaged.push_back(e.file);
    return true;
  }
}

bool NamesSecondSet(const std::vector<std::string>& sets) {
  for (const std::string& pair : sets) {
    const std::string_view key = std::string_view(pair).substr(0, pair.find('='));
    if (EqualsIgnoreCase(key, "card_theme_1") || EqualsIgnoreCase(key, "card_gift_1")) return true;
  }
  return false;
}

std::string ValueOf(const SettingsRecords& records, const std::string& key) {
  for (const auto& [name, value] : ListSettings(records)) {
    if (EqualsIgnoreCase(name, key)) return value;
  }
  return {};
}

// The sets of a card.xml about to be written pass the card strategy dialog's checks, against
// the catalogues the hosts serve; false after a message naming the key.
bool SetsPass(const CliOptions& options, SettingsRecords& records) {
  // As the dialog's confirm does: in single-set mode the second set is the first, unless this
  // command names a second set itself (which the check then refuses when it differs).
  TCardSet& sets = records.cardSet;
  if (!sets.twoSets && !NamesSecondSet(options.sets)) {
    sets.secondTheme = sets.firstTheme;
    sets.secondGift = sets.firstGift;
  }
  ChannelOptions channel;
  channel.hosts = LoadHostSettings(ResolveDataFolder(options.home));
  std::shared_ptr<const GameTables> catalogues;
  try {
    catalogues = ReadCatalogues(channel);
  } catch (const std::exception& e) {
    std::cerr << "vandri-cli: 读不到卡片目录，无法检查所选的套卡，设置没有保存：" << e.what()
              << "\n";
    return false;
  }
  auto problem = CheckCardSet(sets, catalogues.get());
  if (!problem && !sets.twoSets &&
      (sets.secondTheme != sets.firstTheme || sets.secondGift != sets.firstGift)) {
    problem = CardSetProblem{"card_theme_1",
                             "单卡模式下第二套卡就是第一套卡；要另选第二套卡，"
                             "请同时设置 CheckTwoCard=True。"};
  }
  if (!problem) return true;
  std::cerr << "vandri-cli: " << problem->key << "=" << ValueOf(records, problem->key) << ": "
            << problem->message
            << "设置没有保存（vandri-cli themes --gifts 列出可选的套卡和礼物）。\n";
  return false;
}

}  // namespace

int SettingsCommand(const CliOptions& options) {
  const std::string& qq = options.arguments.empty() ? std::string() : options.arguments.front();
  if (qq.empty()) throw UsageError(options.command + " needs the QQ number");
  const SettingsFiles files(ResolveDataFolder(options.home));
  SettingsRecords records;
  std::vector<std::filesystem::path> damaged;
  const bool reset = options.reset;
  if (!LoadFile(files, qq, &SettingsFiles::LoadCardSet, &NewCardSet, reset, records.cardSet,
                damaged) ||
      !LoadFile(files, qq, &SettingsFiles::LoadCardNum, &NewCardNum, reset, records.cardNum,
                damaged) ||
      !LoadFile(files, qq, &SettingsFiles::LoadConfig, &NewConfig, reset, records.config,
                damaged)) {
    return 1;
  }
  bool saveCardSet = options.save, saveCardNum = options.save, saveConfig = options.save;
  for (const std::string& pair : options.sets) {
    const std::size_t eq = pair.find('=');
    switch (SetSetting(records, pair.substr(0, eq), pair.substr(eq + 1))) {
      case SettingsRecordKind::kCardSet:
        saveCardSet = true;
        break;
      case SettingsRecordKind::kCardNum:
        saveCardNum = true;
        break;
      case SettingsRecordKind::kConfig:
        saveConfig = true;
        break;
    }
  }
  if (saveCardSet && !SetsPass(options, records)) return 1;
  // Only now that everything passed: a damaged file that is not written again leaves the account
  // as a new one would be.
  for (const std::filesystem::path& file : damaged) {
    const std::filesystem::path kept = SettingsFiles::KeepAside(file);
    std::filesystem::remove(file);
    std::cerr << "vandri-cli: 损坏的设置文件已改名保留为" << kept.string() << "\n";
  }
  if (saveCardSet) files.SaveCardSet(qq, records.cardSet);
  if (saveCardNum) files.SaveCardNum(qq, records.cardNum);
  if (saveConfig) files.SaveConfig(qq, records.config);
  for (const auto& [key, value] : ListSettings(records)) std::cout << key << "=" << value << "\n";
  return 0;
}

}  // namespace vandri::cli
