#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vandri {

// The version this program is; the maker's manifest must name exactly this text.
inline constexpr const char* kCurrentVersion = "1.0.0";

struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a published file is stored locally: the last component of its "FileUrl". Folder parts
// are dropped so that a manifest can never write outside the program's folder; a text that
// leaves no usable name (empty, "." or "..") is a ManifestError.
std::string LocalFileName(std::string_view fileUrl);

// What both manifests say of a published file.
struct PublishedFile {
  std::string fileVer;
  std::string fileUrl;
  std::string localName;  // LocalFileName(fileUrl)
};

// The maker's update manifest, "/vd/card.xml".
struct UpdateManifest : PublishedFile {
  std::string fileOther;
  bool IsCurrent() const { return fileVer == kCurrentVersion; }
  bool ShowsOtherSoftware() const { return fileOther == "1"; }
};

// The sibling product's manifest, "/vd/farm.xml".
struct FarmManifest : PublishedFile {
  std::string fileStatus;
  bool IsReleased() const { return fileStatus != "0"; }
};

// Both throw ManifestError when the body is no XML, an element is missing or "FileUrl" names
// no usable file.
UpdateManifest ReadUpdateManifest(const std::string& body);
FarmManifest ReadFarmManifest(const std::string& body);

}  // namespace vandri
