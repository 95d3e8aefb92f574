#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {
struct WorldStart;
}

namespace vandri::app {

// The practice mode's folder keeps the practice server's world beside the accounts' ledgers, so
// that the two always tell of the same game.
std::filesystem::path PracticeWorldFile(const std::filesystem::path& practiceFolder);

// Moves every account's ledger in the folder (with the database's side files) aside to
// "ledger-<stamp>.sqlite" beside it, so that a new world does not begin under the records of
// an old one. Answers the new paths of the ledgers moved.
std::vector<std::filesystem::path> SetLedgersAside(const std::filesystem::path& practiceFolder,
                                                   const std::string& stamp);

// The log line that tells the player of a world begun afresh and of the records set aside; none
// when the world was kept or when nothing was set aside.
std::optional<std::string> PracticeStartNote(const sim::WorldStart& began,
                                             const std::vector<std::filesystem::path>& ledgers);

}  // namespace vandri::app
