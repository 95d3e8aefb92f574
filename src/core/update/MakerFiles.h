#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "core/session/HostAddresses.h"
#include "core/session/HttpClient.h"

namespace vandri {

// The maker's files on the maker API host and the maker ad host.
std::string UpdateManifestUrl(const HostAddresses& hosts);
std::string FarmManifestUrl(const HostAddresses& hosts);
std::string UpdatePageUrl(const HostAddresses& hosts);  // the update dialog's notes
std::string AdvertPageUrl(const HostAddresses& hosts);  // the main window's web pane
// "/vd/" + the manifest's "FileUrl".
std::string DownloadUrl(const HostAddresses& hosts, const std::string& fileUrl);

// How long one maker file may take, and the abort flag of a closing program.
struct MakerFetchOptions {
  std::chrono::milliseconds timeout{10000};
  const std::atomic<bool>* abort = nullptr;
};

// GETs a maker file with a plain client and answers its body as it came. Throws TransportError.
std::string FetchMakerFile(const std::string& url, const MakerFetchOptions& options);

// GETs `url` (gzip and deflate decoded) into "<target>.part" and renames that over `target`
// only once the whole body has arrived, so that a partial file never takes the real name. A
// failure removes the part file and throws TransportError, or FileError when it cannot be
// written. A download has no time limit; the abort flag ends it.
void DownloadFile(const std::string& url, const std::filesystem::path& target,
                  const HttpClient::Progress& progress, const std::atomic<bool>* abort);

// The name that a download writes until it is complete.
std::filesystem::path PartialPath(const std::filesystem::path& target);

}  // namespace vandri
