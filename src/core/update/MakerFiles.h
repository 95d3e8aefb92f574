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

// GETs `url` (gzip and deflate decoded) into a hidden partial file of its own beside `target`
// (its folder made when missing) and gives it the name of `target` only once the whole body
// has arrived, so that a partial file never takes a real name. A file of that name keeps its
// name and content: the download then takes the first free one of "<stem> (2)<ext>",
// "<stem> (3)<ext>", ... Answers the path written. A failure removes the partial file and
// throws TransportError, or FileError when it cannot be written. A download has no time limit;
// the abort flag ends it.
std::filesystem::path DownloadFile(const std::string& url, const std::filesystem::path& target,
                                   const HttpClient::Progress& progress,
                                   const std::atomic<bool>* abort);

}  // namespace vandri
