#include "core/settings/SettingsFiles.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Loads the file; one that reads must read the same after a save of what was read.
template <class R>
void LoadSaveLoad(const vandri::SettingsFiles& files,
                  void (vandri::SettingsFiles::*load)(std::string_view, R&) const,
                  void (vandri::SettingsFiles::*save)(std::string_view, const R&) const) {
  R first{};
  try {
    (files.*load)("10001", first);
  } catch (const vandri::SettingsError&) {
    return;
  }
  (files.*save)("10001", first);
  R second{};
  try {
    (files.*load)("10001", second);
  } catch (const vandri::SettingsError&) {
    vandri::fuzz::Broken("a save made a readable file unreadable");
  }
  if (!(first == second)) vandri::fuzz::Broken("a save changed a value it did not set");
}

}  // namespace

// The same text as each of the three files of an account.
VANDRI_FUZZ_TARGET(settingsfiles) {
  using namespace vandri;
  const std::string_view text = fuzz::Text(data, size);
  const SettingsFiles files(fuzz::FuzzFolder());
  WriteFileAtomically(files.CardSetPath("10001"), text);
  WriteFileAtomically(files.CardNumPath("10001"), text);
  WriteFileAtomically(files.ConfigPath("10001"), text);
  LoadSaveLoad<TCardSet>(files, &SettingsFiles::LoadCardSet, &SettingsFiles::SaveCardSet);
  LoadSaveLoad<TCardNum>(files, &SettingsFiles::LoadCardNum, &SettingsFiles::SaveCardNum);
  LoadSaveLoad<TConfig>(files, &SettingsFiles::LoadConfig, &SettingsFiles::SaveConfig);
  return 0;
}
