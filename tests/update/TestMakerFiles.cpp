#include <gtest/gtest.h>

#include <fstream>

#include "sim/SimServer.h"
#include "core/session/AtomicFile.h"
#include "core/session/Compressor.h"
#include "core/update/MakerFiles.h"
#include "core/update/UpdateManifest.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

class MakerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<sim::SimServer>(sim::SimOptions{});
    server->Start();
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
  DownloadFile(
      DownloadUrl(hosts, manifest.fileUrl), target,
      [&](std::int64_t now, std::int64_t total) { progress.emplace_back(now, total); }, nullptr);
  EXPECT_EQ(ReadWholeFile(target), "PK practice download of " + manifest.fileUrl);
  EXPECT_FALSE(std::filesystem::exists(PartialPath(target)));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().first, static_cast<std::int64_t>(ReadWholeFile(target).size()));
}

TEST_F(MakerFiles, AFailedDownloadLeavesNoFileOfEitherName) {
  const auto target = folder.path() / "QQVandri_1.0.0.zip";
  WriteFileAtomically(target, "the old file");
  server->AddFault("/vd/QQVandri_1.0.0.zip", sim::Fault(sim::FaultKind::kDrop));
  EXPECT_THROW(DownloadFile(DownloadUrl(hosts, "QQVandri_1.0.0.zip"), target, {}, nullptr),
               TransportError);
  EXPECT_FALSE(std::filesystem::exists(PartialPath(target)));
  EXPECT_EQ(ReadWholeFile(target), "the old file");  // never replaced by a part

  const auto missing = folder.path() / "gone.zip";
  EXPECT_THROW(DownloadFile(DownloadUrl(hosts, "gone.zip"), missing, {}, nullptr), TransportError);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(PartialPath(missing)));
}

TEST_F(MakerFiles, AnAbortedDownloadStopsAndLeavesNothing) {
  const auto target = folder.path() / "QQVandri_1.0.0.zip";
  std::atomic<bool> abort{true};
  EXPECT_THROW(DownloadFile(DownloadUrl(hosts, "QQVandri_1.0.0.zip"), target, {}, &abort),
               TransportError);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(PartialPath(target)));
}

TEST_F(MakerFiles, ACompressedDownloadIsStoredDecoded) {
  server->SetCompression(sim::Compression::kGzip);
  std::string big(200000, 'v');
  server->ServeFile("/vd/big.bin", big);
  const auto target = folder.path() / "big.bin";
  DownloadFile(DownloadUrl(hosts, "big.bin"), target, {}, nullptr);
  EXPECT_EQ(ReadWholeFile(target), big);
}

TEST_F(MakerFiles, AnUnreachableHostIsATransportError) {
  server->Stop();
  EXPECT_THROW(FetchMakerFile(UpdateManifestUrl(hosts), {}), TransportError);
}

}  // namespace
}  // namespace vandri
