#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "core/settings/SettingsRecords.h"

namespace vandri {

// A settings file that cannot be read or written, or an account number that cannot name one.
struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A settings file that is there and read whole but holds no settings this program can read: no
// XML, or a value the load must refuse. The message names the file in the program's words;
// `cause` keeps what the parser or the key said.
struct DamagedSettingsFile : SettingsError {
  DamagedSettingsFile(std::filesystem::path file, std::string cause);
  std::filesystem::path file;
  std::string cause;
};

// The per-account settings files under the data folder:
//   card/<QQ>/card.xml, card/<QQ>/num.xml and vd/<QQ>.xml.
// A load fills the record only when the whole file reads; a missing file gives the defaults of a
// new account, a damaged one throws DamagedSettingsFile. Every write replaces the file
// atomically; a damaged file it replaces is kept beside it first (KeepAside), so that a save
// never loses what the player may still want from it. A QQ text that is not all digits never
// becomes part of a path: the operation throws SettingsError instead.
class SettingsFiles {
 public:
  explicit SettingsFiles(std::filesystem::path dataFolder) : folder_(std::move(dataFolder)) {}

  void LoadCardSet(std::string_view qq, TCardSet& record) const;
  void SaveCardSet(std::string_view qq, const TCardSet& record) const;
  void LoadCardNum(std::string_view qq, TCardNum& record) const;
  void SaveCardNum(std::string_view qq, const TCardNum& record) const;
  // An empty QQ makes these two do nothing, as before anyone has signed in.
  void LoadConfig(std::string_view qq, TConfig& record) const;
  void SaveConfig(std::string_view qq, const TConfig& record) const;

  std::filesystem::path CardSetPath(std::string_view qq) const;
  std::filesystem::path CardNumPath(std::string_view qq) const;
  std::filesystem::path ConfigPath(std::string_view qq) const;

  // True when the card file is there and loads.
  bool CardSetReady(std::string_view qq) const;
  bool CardNumReady(std::string_view qq) const;

  // Copies `file` to a name beside it that no file has yet ("card.xml.damaged", then
  // "card.xml.damaged-2" ...) and answers that name; a copy kept before is never overwritten.
  // `file` itself stays.
  static std::filesystem::path KeepAside(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;
};

}  // namespace vandri
