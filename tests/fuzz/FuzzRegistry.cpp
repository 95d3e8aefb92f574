/*
 * Keeps the fuzz entries by name in a function-local map, so the map exists on first registration
 * whatever order files initialize in.
 */
#include "fuzz/FuzzRegistry.h"

namespace vandri::fuzz {

std::map<std::string, Entry>& Targets() {
  static std::map<std::string, Entry> targets;
  return targets;
}

bool Register(const char* name, Entry entry) {
  Targets()[name] = entry;
  return true;
}

}  // namespace vandri::fuzz
