#include "core/update/MakerFiles.h"

#include <fstream>

#include "core/session/AtomicFile.h"
#include "core/session/Compressor.h"

namespace vandri {
namespace {

// A program file is larger than any answer of the game.
constexpr std::size_t kMaxDownload = 512u * 1024 * 1024;

void WriteWhole(const std::filesystem::path& path, const std::string& body) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw FileError("cannot create " + path.string());
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  out.close();
  if (!out) throw FileError("cannot write " + path.string());
}

}  // namespace

std::string UpdateManifestUrl(const HostAddresses& hosts) {
  return hosts.makerApiHost + "/vd/card.xml";
}
std::string FarmManifestUrl(const HostAddresses& hosts) {
  return hosts.makerApiHost + "/vd/farm.xml";
}
std::string UpdatePageUrl(const HostAddresses& hosts) {
  return hosts.makerApiHost + "/vd/card.html";
}
std::string AdvertPageUrl(const HostAddresses& hosts) {
  return hosts.makerAdHost + "/card.html";
}
std::string DownloadUrl(const HostAddresses& hosts, const std::string& fileUrl) {
  return hosts.makerApiHost + "/vd/" + fileUrl;
}

std::string FetchMakerFile(const std::string& url, const MakerFetchOptions& options) {
  HttpClient client;
  client.SetTimeout(options.timeout);
  client.SetAbortFlag(options.abort);
  return client.Get(url).body;
}

std::filesystem::path PartialPath(const std::filesystem::path& target) {
  std::filesystem::path part = target;
  part += ".part";
  return part;
}

void DownloadFile(const std::string& url, const std::filesystem::path& target,
                  const HttpClient::Progress& progress, const std::atomic<bool>* abort) {
  const std::filesystem::path part = PartialPath(target);
  Compressor compressor(kMaxDownload);
  HttpClient client;
  client.SetHeaders({"Accept-Encoding: gzip, deflate"});
  client.SetCompressor(&compressor);
  client.SetAbortFlag(abort);
  client.SetProgress(progress);
  client.SetBodyLimit(kMaxDownload);
  try {
    // Created before the transfer, so that a folder that cannot take the file fails at once.
    WriteWhole(part, {});
    WriteWhole(part, client.Get(url).body);
    std::error_code renameError;
    std::filesystem::rename(part, target, renameError);
    if (renameError)
      throw FileError("cannot rename " + part.string() + ": " + renameError.message());
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(part, ec);
    throw;
  }
}

}  // namespace vandri
