#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "core/update/UpdateManifest.h"

namespace vandri::app {

struct AppContext;

// What one fetch of a maker manifest brought: the manifest, or nothing when it could not be
// fetched or read.
template <class Manifest>
struct ManifestOutcome {
  std::optional<Manifest> manifest;
  std::string error;
};

// Fetches and reads the update manifest on a worker; `done` runs on the GUI thread.
void FetchUpdateManifest(QObject* owner, const AppContext& context,
                         std::function<void(const ManifestOutcome<UpdateManifest>&)> done);
// The same for the sibling product's manifest.
void FetchFarmManifest(QObject* owner, const AppContext& context,
                       std::function<void(const ManifestOutcome<FarmManifest>&)> done);

}  // namespace vandri::app
