/*
 * Finds a fuzz target's seed corpus and reproducers under the VANDRI_FUZZ_DATA folder, and reads
 * their files as raw bytes.
 */
#include "fuzz/FuzzData.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vandri::fuzz {

std::filesystem::path CorpusFolder(const std::string& name) {
  return std::filesystem::path(VANDRI_FUZZ_DATA) / "corpus" / name;
}

std::filesystem::path ReproducerFolder(const std::string& name) {
  return std::filesystem::path(VANDRI_FUZZ_DATA) / "reproducers" / name;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // Passing the error code keeps a missing folder from throwing: the loop then sees no entries.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Sorting gives name order, since the directory iterator's order is unspecified.
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace vandri::fuzz
