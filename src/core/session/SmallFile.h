#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/session/FileError.h"

namespace vandri {

// More than any settings, accounts, hosts or remote file holds by far: one past it is no file
// of the program's, and reading it whole would only fill the memory.
constexpr std::size_t kSmallFileLimit = 256 * 1024;

// The content of one of the program's own small files. Throws FileError naming the file when it
// cannot be read, when it is a folder, or when it holds more than `limit` bytes; of a bigger
// file no more than `limit` + 1 bytes are ever read.
std::string ReadSmallFile(const std::filesystem::path& path, std::size_t limit = kSmallFileLimit);

}  // namespace vandri
