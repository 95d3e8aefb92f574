/*
 * Handles the practice folder's files: the world file's path, moving the accounts' ledgers aside,
 * and the log note that reports it. SetLedgersAside walks the numeric account folders, asks
 * FreeAsideName for a name none of the four database files already uses, then renames each
 * existing file to that name with the same suffix, so a ledger and its side files stay together.
 */
#include "app/main/PracticeFolder.h"

#include "core/ledger/AccountRecords.h"
#include "core/session/TextUtil.h"
#include "sim/SimServer.h"

namespace vandri::app {
namespace {

// SQLite's files beside its database: the write-ahead log, its index and the rollback journal.
constexpr const char* kDatabaseSuffixes[] = {"", "-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path withSuffix = path;
  // Appending with += extends the file name with no separator, so "a.sqlite" with "-wal" becomes
  // "a.sqlite-wal".
  withSuffix += suffix;
  return withSuffix;
}

// "ledger-<stamp>.sqlite", or with "-2", "-3", ... when a file of the set has that name already.
std::filesystem::path FreeAsideName(const std::filesystem::path& ledger, const std::string& stamp) {
  // For a ledger "a.sqlite" and stamp "S" the tries are "a-S.sqlite", then "a-S-2.sqlite",
  // "a-S-3.sqlite" and so on.
  const std::string base = ledger.stem().string() + "-" + stamp;
  // The loop ends only by returning a free name.
  for (int n = 1;; ++n) {
    const std::filesystem::path candidate =
        ledger.parent_path() /
        (base + (n == 1 ? "" : "-" + std::to_string(n)) + ledger.extension().string());
    bool taken = false;
    for (const char* suffix : kDatabaseSuffixes) {
      // A name is taken when any of its four files exists, so no moved side file can land on
      // another.
      taken = taken || std::filesystem::exists(WithSuffix(candidate, suffix));
    }
    if (!taken) return candidate;
  }
}

}  // namespace

std::filesystem::path PracticeWorldFile(const std::filesystem::path& practiceFolder) {
  return practiceFolder / "world.json";
}

std::vector<std::filesystem::path> SetLedgersAside(const std::filesystem::path& practiceFolder,
                                                   const std::string& stamp) {
  std::vector<std::filesystem::path> moved;
  const std::filesystem::path accounts = practiceFolder / "card";
  if (!std::filesystem::is_directory(accounts)) return moved;
  for (const auto& entry : std::filesystem::directory_iterator(accounts)) {
    const std::string qq = entry.path().filename().string();
    // Plain files and folders whose names are not all digits are passed over.
    if (!entry.is_directory() || !IsAllDigits(qq)) continue;
    const std::filesystem::path ledger = LedgerPath(practiceFolder, qq);
    // An account without a ledger has nothing to move and is not reported.
    if (!std::filesystem::exists(ledger)) continue;
    const std::filesystem::path aside = FreeAsideName(ledger, stamp);
    for (const char* suffix : kDatabaseSuffixes) {
      // Each file that exists is moved; std::filesystem::rename throws on failure, leaving earlier
      // moves in place.
      if (std::filesystem::exists(WithSuffix(ledger, suffix)))
        std::filesystem::rename(WithSuffix(ledger, suffix), WithSuffix(aside, suffix));
    }
    moved.push_back(aside);
  }
  return moved;
}

std::optional<std::string> PracticeStartNote(const sim::WorldStart& began,
                                             const std::vector<std::filesystem::path>& ledgers) {
  std::string records;
  if (!ledgers.empty()) {
    // The note names only the first ledger moved, however many accounts were set aside.
    records = "各帐号原来的记录已另存为" + ledgers.front().filename().string();
  }
  // A damaged world is always reported, with the records part only when ledgers were moved.
  if (began.kind == sim::WorldStart::kDamaged) {
    return "[系统]练习服务器的存档无法读取，已另存为" + began.setAside.filename().string() +
           "，练习从头开始" + (records.empty() ? "" : "；" + records) + "。";
  }
  // A newly made world is reported only when it moved something; a kept world, or one made over no
  // ledgers, gives no note.
  if (began.kind == sim::WorldStart::kMade && !records.empty()) {
    return "[系统]练习服务器没有存档，练习从头开始；" + records + "。";
  }
  return std::nullopt;
}

}  // namespace vandri::app
