#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/session/FileError.h"

namespace vandri {

// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so that a crash leaves either the old file or the new one. Creates missing folders.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// The whole content of a file; throws FileError naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace vandri
