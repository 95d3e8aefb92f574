#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/session/Clock.h"
#include "core/session/GameRequest.h"
#include "core/settings/HostSettings.h"
#include "core/settings/PowerService.h"

class QUrl;

namespace vandri::app {

// What every window of the program shares: where its files live, the hosts it talks to and
// the flag that ends every transfer when the program closes. Made once by the program (or a
// test) and outliving every window.
struct AppContext {
  std::filesystem::path dataFolder;
  HostSettings hosts;
  std::atomic<bool> closing{false};
  const Clock* clock = nullptr;
  // Opens a web page or a mail address outside the program; tests record instead.
  std::function<void(const QUrl&)> openUrl;
  // Extra accounts offered by the login dialog and a line under its list (the practice mode).
  std::vector<std::string> offeredAccounts;
  std::string accountsNote;
  // Closes the program and powers the computer off when a setting says so; tests put a fake
  // here, so that none of them can power anything off.
  PowerService* power = nullptr;

  // Where downloads land: never the program's own folder, which an installed program cannot
  // write to.
  std::filesystem::path DownloadFolder() const { return dataFolder / "downloads"; }

  ChannelOptions Channel() const {
    ChannelOptions options;
    options.hosts = hosts;
    options.abort = &closing;
    return options;
  }
};

}  // namespace vandri::app
