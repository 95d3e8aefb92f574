#pragma once

#include <stdexcept>

namespace vandri {

// A file of the data folder that cannot be read or written; the message names the file.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vandri
