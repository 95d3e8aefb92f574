#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace vandri {
class CatalogueCache;
class SettingsFiles;
struct ChannelOptions;
struct DamagedSettingsFile;
struct GameTables;
}  // namespace vandri

namespace vandri::cli {

// The card catalogue and (unless `gifts` is false) the gift catalogue, read as the sets and their
// gifts are offered; throws what the reads throw.
std::shared_ptr<const GameTables> ReadCatalogues(const ChannelOptions& channel, bool gifts = true);
// The same, or null after a line to `messages` when they cannot be read: the card settings are
// then checked for what needs no catalogue.
std::shared_ptr<const GameTables> CataloguesToCheckWith(const ChannelOptions& channel,
                                                        std::ostream& messages);
// Hands `catalogues` to the engines that `cache` serves, so that checking the settings costs
// them no second read.
void ShareCatalogues(CatalogueCache& cache, const ChannelOptions& channel,
                     const std::shared_ptr<const GameTables>& catalogues);

// The message of a damaged file, with the command that starts it again.
std::string DamagedAdvice(const DamagedSettingsFile& damaged, const std::string& qq);

// Whether account `qq` can play: its card.xml and num.xml are there and read, and the sets of
// card.xml pass the card strategy dialog's checks (against `catalogue` when there is one).
// When not, `messages` hears why, after `prefix`, and the command that mends it.
bool CardSettingsPlayable(const SettingsFiles& files, const std::string& qq,
                          const GameTables* catalogue, std::ostream& messages,
                          const std::string& prefix);

}  // namespace vandri::cli
