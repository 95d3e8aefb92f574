/*
 * Fetches a maker manifest on a worker thread and hands the outcome to a callback on the GUI
 * thread. Both public functions go through Fetch, each with its own URL built from the context's
 * hosts and its own reader. Fetch downloads the file with a 10-second limit that the context's
 * closing flag can abort, parses it, and wraps either the manifest or the error text in a
 * ManifestOutcome for RunOnWorker.
 */
#include "app/main/UpdateCheck.h"

#include "app/main/AppContext.h"
#include "app/main/Worker.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {
namespace {

template <class Manifest, class Read>
void Fetch(QObject* owner, const AppContext& context, std::string url, Read read,
           std::function<void(const ManifestOutcome<Manifest>&)> done) {
  // Only a pointer to the flag is captured, not the context. The context must still outlive the
  // work, since the worker reads the flag through that pointer.
  const std::atomic<bool>* abort = &context.closing;
  RunOnWorker<ManifestOutcome<Manifest>>(
      owner,
      [url = std::move(url), abort, read]() -> ManifestOutcome<Manifest> {
        // Failures in fetching or parsing become the error text of an empty outcome, because
        // RunOnWorker requires its work not to throw.
        try {
          return {read(FetchMakerFile(url, MakerFetchOptions{std::chrono::seconds(10), abort})),
                  {}};
        } catch (const std::exception& e) {
          return {std::nullopt, e.what()};
        }
      },
      std::move(done));
}

}  // namespace

void FetchUpdateManifest(QObject* owner, const AppContext& context,
                         std::function<void(const ManifestOutcome<UpdateManifest>&)> done) {
  Fetch<UpdateManifest>(owner, context, UpdateManifestUrl(context.hosts), ReadUpdateManifest,
                        std::move(done));
}

void FetchFarmManifest(QObject* owner, const AppContext& context,
                       std::function<void(const ManifestOutcome<FarmManifest>&)> done) {
  Fetch<FarmManifest>(owner, context, FarmManifestUrl(context.hosts), ReadFarmManifest,
                      std::move(done));
}

}  // namespace vandri::app
