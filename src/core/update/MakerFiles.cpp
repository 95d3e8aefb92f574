#include "core/update/MakerFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/session/AtomicFile.h"
#include "core/session/Compressor.h"

namespace vandri {
namespace {

// A program file is larger than any answer of the game.
constexpr std::size_t kMaxDownload = 512u * 1024 * 1024;

// More files of one name than anybody keeps.
constexpr int kMostNumberedNames = 1000;

void WriteWhole(const std::filesystem::path& path, const std::string& body) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw FileError("cannot create " + path.string());
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  out.close();
  if (!out) throw FileError("cannot write " + path.string());
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
  throw FileError("cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

// ".<name>.XXXXXX.part" beside `target`: a name that no file of the user's has.
std::filesystem::path CreatePartial(const std::filesystem::path& target) {
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX.part")).string();
  const int fd = mkostemps(pattern.data(), 5, O_CLOEXEC);
  if (fd < 0) Fail("create a file in", target.parent_path(), errno);
  close(fd);
  return pattern;
}

// `target`, or "<stem> (n)<ext>" for the first n >= 2 that is free.
std::filesystem::path Numbered(const std::filesystem::path& target, int n) {
  if (n == 1) return target;
  return target.parent_path() /
         (target.stem().string() + " (" + std::to_string(n) + ")" + target.extension().string());
}

// Renames `part` to the first free name of `target`'s, never over a file that is there.
std::filesystem::path NameWithoutReplacing(const std::filesystem::path& part,
                                           const std::filesystem::path& target) {
  for (int n = 1; n <= kMostNumberedNames; ++n) {
    const std::filesystem::path candidate = Numbered(target, n);
    if (renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      return candidate;
    }
    int error = errno;
    if (error == EEXIST) continue;
    // A file system that cannot promise it: look first.
    if (error == EINVAL || error == ENOSYS) {
      std::error_code ec;
      if (std::filesystem::exists(candidate, ec) || ec) continue;
      if (std::rename(part.c_str(), candidate.c_str()) == 0) return candidate;
      error = errno;
    }
    Fail("rename " + part.string() + " to", candidate, error);
  }
  throw FileError("no free name for " + target.string());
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

std::filesystem::path DownloadFile(const std::string& url, const std::filesystem::path& target,
                                   const HttpClient::Progress& progress,
                                   const std::atomic<bool>* abort) {
  std::error_code folderError;
  std::filesystem::create_directories(target.parent_path(), folderError);
  if (folderError) Fail("create the folder", target.parent_path(), folderError.value());
  Compressor compressor(kMaxDownload);
  HttpClient client;
  client.SetHeaders({"Accept-Encoding: gzip, deflate"});
  client.SetCompressor(&compressor);
  client.SetAbortFlag(abort);
  client.SetProgress(progress);
  client.SetBodyLimit(kMaxDownload);
  // Created before the transfer, so that a folder that cannot take the file fails at once.
  const std::filesystem::path part = CreatePartial(target);
  try {
    WriteWhole(part, client.Get(url).body);
    return NameWithoutReplacing(part, target);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(part, ec);
    throw;
  }
}

}  // namespace vandri
