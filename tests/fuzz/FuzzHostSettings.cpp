#include "core/settings/HostSettings.h"
#include "core/settings/SettingsFiles.h"
#include "fuzz/FuzzSupport.h"

// Anything but the settings error escaping is a finding.
VANDRI_FUZZ_TARGET(hostsettings) {
  using namespace vandri;
  WriteFileAtomically(HostSettingsPath(fuzz::FuzzFolder()), fuzz::Text(data, size));
  try {
    LoadHostSettings(fuzz::FuzzFolder());
  } catch (const SettingsError&) {
  }
  return 0;
}
