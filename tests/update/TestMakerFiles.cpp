/*
 * Tests fetching maker files and downloading them against a simulated server that each test starts
 * fresh. The fixture points both host addresses at that server and gives each test its own
 * temporary folder. The manifest test reads the manifest through FetchMakerFile and
 * ReadUpdateManifest, then downloads the file it names. The other tests check that failed, aborted
 * or colliding downloads never overwrite an existing file and leave no part file behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/session/AtomicFile.h"
#include "core/session/Compressor.h"
#include "core/update/MakerFiles.h"
#include "core/update/UpdateManifest.h"
#include "sim/SimServer.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // Directory iteration order is unspecified, so the names are sorted to let tests compare against
  // fixed vectors.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class MakerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh server with default options, so faults and compression set in one
    // test do not reach another.
    server = std::make_unique<sim::SimServer>(sim::SimOptions{});
    server->Start();
    // Both hosts resolve to the same simulator, so manifest and download URLs are both served by
    // it.
    hosts.makerApiHost = server->BaseUrl();
    hosts.makerAdHost = server->BaseUrl();
  }
  std::unique_ptr<sim::SimServer> server;
  HostAddresses hosts;
  TempFolder folder;
};

TEST_F(MakerFiles, ThePracticeServersManifestIsCurrentAndNamesADownload) {
  const UpdateManifest manifest = ReadUpdateManifest(FetchMakerFile(UpdateManifestUrl(hosts), {}));
  EXPECT_TRUE(manifest.IsCurrent());
  EXPECT_TRUE(manifest.ShowsOtherSoftware());

  const auto target = folder.path() / manifest.localName;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  EXPECT_EQ(DownloadFile(
                DownloadUrl(hosts, manifest.fileUrl), target,
                [&](std::int64_t now, std::int64_t total) { progress.emplace_back(now, total); },
                nullptr),
            target);
  EXPECT_EQ(ReadWholeFile(target), "PK practice download of " + manifest.fileUrl);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{manifest.localName});
  ASSERT_FALSE(progress.empty());
  // The last progress callback must report exactly as many bytes as the stored file holds.
  EXPECT_EQ(progress.back().first, static_cast<std::int64_t>(ReadWholeFile(target).size()));
}

TEST_F(MakerFiles, AFailedDownloadLeavesNoFileOfEitherName) {
  const auto target = folder.path() / "QQVandri_1.0.0.zip";
  WriteFileAtomically(target, "the old file");
  // The fault path assumes DownloadUrl maps a file name to "/vd/<name>" on the download host.
  server->AddFault("/vd/QQVandri_1.0.0.zip", sim::Fault(sim::FaultKind::kDrop));
  EXPECT_THROW(DownloadFile(DownloadUrl(hosts, "QQVandri_1.0.0.zip"), target, {}, nullptr),
               TransportError);
  EXPECT_EQ(ReadWholeFile(target), "the old file");  // never replaced by a part

  const auto missing = folder.path() / "gone.zip";
  // The simulator does not serve "gone.zip", so this fails without any fault being added; the name
  // check below shows that neither the target nor a part file was created.
  EXPECT_THROW(DownloadFile(DownloadUrl(hosts, "gone.zip"), missing, {}, nullptr), TransportError);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"QQVandri_1.0.0.zip"});
}

// Files of the name, and of the part file's old name, stay as they were; the download takes
// the next free number, in a folder made for it.
TEST_F(MakerFiles, ADownloadNeverReplacesAFileThatIsThere) {
  const auto downloads = folder.path() / "downloads";
  const auto target = downloads / "QQVandri_1.0.0.zip";
  // The kept files occupy the plain name, the "(2)" name and the part name the first download
  // would use. Any of these being overwritten fails the check at the end.
  const std::pair<const char*, const char*> kept[] = {
      {"QQVandri_1.0.0.zip", "one"},
      {"QQVandri_1.0.0 (2).zip", "two"},
      {"QQVandri_1.0.0.zip.part", "a part of the user's"}};
  const std::string url = DownloadUrl(hosts, "QQVandri_1.0.0.zip");
  // The downloads folder does not exist yet, so this first call must create it. The file is then
  // removed so the kept files can take its name.
  EXPECT_EQ(DownloadFile(url, target, {}, nullptr), target);
  std::filesystem::remove(target);
  for (const auto& [name, text] : kept) WriteFileAtomically(downloads / name, text);
  // The plain name and "(2)" are taken, so this download lands at "(3)" and the next one at "(4)".
  EXPECT_EQ(DownloadFile(url, target, {}, nullptr), downloads / "QQVandri_1.0.0 (3).zip");
  EXPECT_EQ(DownloadFile(url, target, {}, nullptr), downloads / "QQVandri_1.0.0 (4).zip");
  for (const auto& [name, text] : kept) EXPECT_EQ(ReadWholeFile(downloads / name), text) << name;
  EXPECT_EQ(ReadWholeFile(downloads / "QQVandri_1.0.0 (4).zip"),
            "PK practice download of QQVandri_1.0.0.zip");
  // Three kept files plus "(3)" and "(4)" make five, so any leftover part file would make this
  // six.
  EXPECT_EQ(Names(downloads).size(), 5u);  // no part file left
}

TEST_F(MakerFiles, AnAbortedDownloadStopsAndLeavesNothing) {
  const auto target = folder.path() / "QQVandri_1.0.0.zip";
  // The flag is already set before the call, so the download must stop before it writes anything.
  std::atomic<bool> abort{true};
  EXPECT_THROW(DownloadFile(DownloadUrl(hosts, "QQVandri_1.0.0.zip"), target, {}, &abort),
               TransportError);
  EXPECT_TRUE(Names(folder.path()).empty());
}

TEST_F(MakerFiles, ACompressedDownloadIsStoredDecoded) {
  server->SetCompression(sim::Compression::kGzip);
  // The 200000 identical bytes arrive gzip-encoded, and the stored file must equal the decoded
  // text.
  std::string big(200000, 'v');
  server->ServeFile("/vd/big.bin", big);
  const auto target = folder.path() / "big.bin";
  DownloadFile(DownloadUrl(hosts, "big.bin"), target, {}, nullptr);
  EXPECT_EQ(ReadWholeFile(target), big);
}

TEST_F(MakerFiles, AnUnreachableHostIsATransportError) {
  // Stopping the server first means the fetch has no listener to reach.
  server->Stop();
  EXPECT_THROW(FetchMakerFile(UpdateManifestUrl(hosts), {}), TransportError);
}

}  // namespace
}  // namespace vandri
