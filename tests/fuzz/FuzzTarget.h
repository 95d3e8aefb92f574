#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One entry point per reader of outside input. Under libFuzzer each file is its own program; in
// the ordinary test build every entry is registered by name, and the regression test runs the
// corpora and reproducers through them.
namespace vandri::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);
bool Register(const char* name, Entry entry);

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vandri::fuzz

#ifdef VANDRI_LIBFUZZER
#define VANDRI_FUZZ_TARGET(name) \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define VANDRI_FUZZ_TARGET(name)                                           \
  static int FuzzEntry_##name(const std::uint8_t* data, std::size_t size); \
  [[maybe_unused]] static const bool kFuzzRegistered_##name =              \
      ::vandri::fuzz::Register(#name, FuzzEntry_##name);                   \
  static int FuzzEntry_##name(const std::uint8_t* data, std::size_t size)
#endif
