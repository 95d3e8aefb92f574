#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/main/EngineSession.h"
#include "core/engine/EngineSnapshot.h"
#include "core/settings/SettingsRecords.h"

namespace vandri::app {

class CardPage;
class GameViews;
class NextCycleView;

// One account in the window: its own card page (so that its tables, labels, progress, log,
// selections and scroll positions stay as they were while another account is shown), the
// views over its snapshots, its engine and the settings the window holds for it. GUI thread.
struct AccountPanel {
  std::string qq;            // empty: no account yet, the window before its first sign-in
  CardPage* page = nullptr;  // the window's, in its stack of pages
  GameViews* views = nullptr;
  NextCycleView* nextCycle = nullptr;
  std::unique_ptr<EngineSession> engine;
  // A sign-in waiting for the engine before it to end: qq and cookie.
  std::optional<std::pair<std::string, std::string>> pendingLogin;
  std::shared_ptr<const EngineSnapshot> snapshot;
  TConfig config;
  TCardSet cardSet;
  TCardNum cardNum;
  QString status;  // the status bar's second panel while this account is shown
};

}  // namespace vandri::app
