/*
 * Turns the world into JSON and back, and saves it on disk. The nlohmann macros map each struct's
 * fields by name; since reading looks up every listed key, a file lacking one fails to load. A
 * top-level format number guards reading, and WorldFromJson then checks that the world can be
 * played. For frequent saves the text can be built from a part without the catalogue and a
 * catalogue part made once, spliced together by text to match WorldJson. WriteWorldFile replaces
 * the file through a synced temporary and a rename, and RemoveLeftTemporaries and DamagedWorldPath
 * deal with what failed saves and unreadable files leave behind.
 */
#include "WorldFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace sim {

// These field lists fix the JSON keys: a field left out here is neither written nor read.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Theme, id, name, diff, time, pages, type)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Card, id, name, themeId, price)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Recipe, themeId, id, from, time)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Prop, id, name, price, exp)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Gift, id, name, qqshow)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ThemeGift, themeId, giftId)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Catalogue, themes, cards, recipes, props, gifts, themeGifts)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BoxSlot, cardId, status, unlock, type, st)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(StoveSlot, cardId, btime, locktime, stove, type, prop, flag, uin)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(FriendStove, friendUin, cardId, btime, locktime)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Player, qq, nick, redvip)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Account, qq, password, nick, money, exp, mana, redvip, yearvip,
                                   captchaAtLogin, regti, chances, chanceClock, lastrandti,
                                   lastgetmoneyti, lastVipGift, changebox, storebox, stoves, guest,
                                   friendStoves, friends, activeProp, propExpire, nextGuestAt)

namespace {

// Raised when a field is added or changes its meaning; a file of another format is not read.
constexpr int kFormat = 1;

// The message reads errno when it throws, which is why callers that close or unlink first put the
// original errno back.
[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
  throw std::runtime_error("cannot " + what + " " + path.string() + ": " + std::strerror(errno));
}

// What a world must hold to be played; a file that parses but lacks it is as damaged as one
// cut in half.
void CheckPlayable(const World& world) {
  if (world.catalogue.themes.empty() || world.catalogue.cards.empty())
    throw std::runtime_error("the world has no catalogue");
  if (world.accounts.empty()) throw std::runtime_error("the world has no account");
  for (const auto& [qq, account] : world.accounts) {
    // Lookups go by map key, so the key must equal the account's own qq.
    if (account.qq != qq) throw std::runtime_error("account " + qq + " is filed under another");
    if (account.changebox.empty() || account.storebox.empty() || account.stoves.empty())
      throw std::runtime_error("account " + qq + " has no boxes or stoves");
  }
}

}  // namespace

std::string WorldJson(const World& world) {
  const nlohmann::json json = {{"format", kFormat},
                               {"seed", world.seed},
                               {"catalogue", world.catalogue},
                               {"players", world.players},
                               {"accounts", world.accounts}};
  // dump(1) indents by one space per level, and object keys come out sorted, so "catalogue"
  // follows "accounts"; the splice in JoinWorldJson depends on both.
  return json.dump(1);
}

namespace {

// Where WorldJsonWithoutCatalogue leaves the catalogue out: its key at the top level, whose
// line alone starts with a line break and one blank (a text's own line breaks are escaped).
constexpr std::string_view kCataloguePlace = "\n \"catalogue\": null";
constexpr std::string_view kNull = "null";

}  // namespace

std::string WorldJsonWithoutCatalogue(const World& world) {
  const nlohmann::json json = {{"format", kFormat},
                               {"seed", world.seed},
                               {"catalogue", nullptr},
                               {"players", world.players},
                               {"accounts", world.accounts}};
  return json.dump(1);
}

std::string CatalogueJson(const Catalogue& catalogue) {
  // Dumped alone, the catalogue's members sit at one space and its closing brace at none; adding a
  // space after each line break moves them to two and one, as they sit one level deep in the world
  // text.
  const std::string alone = nlohmann::json(catalogue).dump(1);
  // One level deeper, as it stands inside the world.
  std::string nested;
  nested.reserve(alone.size() + alone.size() / 4);
  for (const char ch : alone) {
    nested += ch;
    if (ch == '\n') nested += ' ';
  }
  return nested;
}

std::string JoinWorldJson(const std::string& withoutCatalogue, const std::string& catalogue) {
  // A line break followed by exactly one space and a quote occurs only at the top level, since
  // deeper lines have more spaces and a string's line breaks are escaped, so the first match is
  // the catalogue's key.
  const std::size_t place = withoutCatalogue.find(kCataloguePlace);
  if (place == std::string::npos)
    throw std::logic_error("a world text without its catalogue's place");
  // `value` indexes the "null": the result keeps everything up to the ": ", inserts the catalogue,
  // then resumes after the null.
  const std::size_t value = place + kCataloguePlace.size() - kNull.size();
  return withoutCatalogue.substr(0, value) + catalogue +
         withoutCatalogue.substr(place + kCataloguePlace.size());
}

World WorldFromJson(const std::string& text) {
  World world;
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    // The format is checked before any field, so a file of another format gets this message rather
    // than a missing-field error.
    if (json.at("format").get<int>() != kFormat)
      throw std::runtime_error("a world file of another format");
    json.at("seed").get_to(world.seed);
    json.at("catalogue").get_to(world.catalogue);
    json.at("players").get_to(world.players);
    json.at("accounts").get_to(world.accounts);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
  CheckPlayable(world);
  return world;
}

void WriteWorldFile(const std::filesystem::path& path, const std::string& text) {
  // A bare file name has an empty parent, so "." is used; the temporary must sit in the same
  // folder because rename replaces atomically only within one file system.
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkostemp replaces the six X with unique letters and creates the file exclusively; the leading
  // dot and the suffix give the pattern RemoveLeftTemporaries looks for.
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) Fail(path, "create a temporary file for");
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    // An interrupted write is retried; a zero or any other failure removes the temporary and
    // throws.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = errno;
      close(fd);
      unlink(temporary.c_str());
      errno = error;
      Fail(path, "write");
    }
    written += static_cast<std::size_t>(n);
  }
  // The data is synced before the rename so the new name never points at contents not yet on disk;
  // on failure the temporary is removed and the old world stays.
  if (fsync(fd) != 0 || close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    Fail(path, "write");
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    Fail(path, "rename a temporary file over");
  }
  // Without it a power cut may bring back the old world under a newer ledger.
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // If the folder cannot be opened, the sync is skipped without an error; the new file is already
  // in place by then.
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
}

void RemoveLeftTemporaries(const std::filesystem::path& path) {
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  // Errors go into `ec` rather than being thrown, and the loop ends quietly at the first one.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // mkostemp's six letters after the prefix
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->is_regular_file()) {
      std::error_code removeError;
      // A file that cannot be removed is left in place without an error.
      std::filesystem::remove(it->path(), removeError);
    }
  }
}

std::string FileStamp(std::int64_t unixTime) {
  const auto time = static_cast<std::time_t>(unixTime);
  std::tm utc{};
  // gmtime_r breaks the time down in UTC whatever the local time zone is.
  gmtime_r(&time, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return stamp;
}

std::filesystem::path DamagedWorldPath(const std::filesystem::path& path,
                                       const std::string& stamp) {
  const std::string base = path.stem().string() + "-damaged-" + stamp;
  for (int n = 1;; ++n) {
    // The first candidate has no number, then "-2", "-3" and so on: world.json gives
    // "world-damaged-<stamp>.json", then "world-damaged-<stamp>-2.json".
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    std::filesystem::path candidate = path.parent_path() / (base + suffix + ".json");
    if (!std::filesystem::exists(candidate)) return candidate;
  }
}

}  // namespace sim
