#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vandri::fuzz {

// The seed corpus and the reproducers of target `name`, in the source tree.
std::filesystem::path CorpusFolder(const std::string& name);
std::filesystem::path ReproducerFolder(const std::string& name);
// The files of a folder in name order; none when it does not exist.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace vandri::fuzz
