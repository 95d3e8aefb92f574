#pragma once

// The world kept between starts: a JSON text of the catalogue, the players and the accounts,
// written whole through a temporary file so that a crash leaves the old world or the new one.

#include <filesystem>
#include <string>

#include "SimWorld.h"

namespace sim {

std::string WorldJson(const World& world);
// The same text in two parts, so that a server that keeps its world after every change makes
// the catalogue's part (by far the largest, and the same while the server runs) once: the text
// of the world with the catalogue left out, and the catalogue's own, which JoinWorldJson puts
// together into WorldJson's text byte for byte.
std::string WorldJsonWithoutCatalogue(const World& world);
std::string CatalogueJson(const Catalogue& catalogue);
std::string JoinWorldJson(const std::string& withoutCatalogue, const std::string& catalogue);
// Throws std::runtime_error for any text that does not hold a whole world of this format.
World WorldFromJson(const std::string& text);

// Writes `text` beside `path` into a temporary file, syncs it and renames it over `path`.
// Throws std::runtime_error naming the file when it cannot.
void WriteWorldFile(const std::filesystem::path& path, const std::string& text);

// The world file's temporary files that a killed save left behind are removed; the caller holds
// the folder alone.
void RemoveLeftTemporaries(const std::filesystem::path& path);

// "yyyymmdd-hhmmss" of a Unix time, in UTC.
std::string FileStamp(std::int64_t unixTime);

// Where a world file that cannot be read is kept: "<stem>-damaged-<stamp>.json" beside it, with
// a number added when that name is taken.
std::filesystem::path DamagedWorldPath(const std::filesystem::path& path, const std::string& stamp);

}  // namespace sim
