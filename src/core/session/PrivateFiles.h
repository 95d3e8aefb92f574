#pragma once

#include <filesystem>

#include "core/session/FileError.h"

namespace vandri {

// Everything under the data folder is the user's alone: files 0600, folders 0700, whatever the
// process's umask lets through.

// Creates `folder` and the folders missing above it, each new one 0700; an existing one is left
// as it is. Throws FileError naming the folder that cannot be made.
void CreatePrivateFolders(const std::filesystem::path& folder);

// Creates `file` empty and 0600 when it is missing, so that whoever opens it next (a database,
// a log) finds it private; takes the group's and the others' access away when it exists.
// Throws FileError naming the file.
void CreatePrivateFile(const std::filesystem::path& file);

// Take the group's and the others' access away, as older versions left it (0644 files, 0755
// folders): from `path` alone, or from `folder` and everything under it. The owner's own bits
// stay as they are; a link is not followed; what cannot be changed is left as it is.
void MakePrivate(const std::filesystem::path& path);
void MakePrivateTree(const std::filesystem::path& folder);

}  // namespace vandri
