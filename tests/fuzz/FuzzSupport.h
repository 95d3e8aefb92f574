#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

#include "core/session/AtomicFile.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "fuzz/FuzzTarget.h"

namespace vandri::fuzz {

// An input that breaks a property the reader promises: the fuzzer reports it as a finding.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// The answer as the request channel would hand it to a reader; false when it is no XML.
inline bool LoadXml(std::string_view text, pugi::xml_document& doc) {
  try {
    LoadAnswer(doc, std::string(text));
    return true;
  } catch (const TransportError&) {
    return false;
  }
}

// A data folder of this process for the readers of files; each input overwrites the files it
// feeds. In memory where the system has a place for it, so that the saves' flushes cost nothing.
inline const std::filesystem::path& FuzzFolder() {
  // Removed with everything in it when the program ends normally.
  struct Folder {
    Folder() {
      std::error_code ec;
      const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
      std::string pattern = (base / "vandri-fuzz-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
  };
  static const Folder folder;
  return folder.path;
}

}  // namespace vandri::fuzz
