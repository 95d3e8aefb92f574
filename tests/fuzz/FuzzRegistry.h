#pragma once

#include <map>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace vandri::fuzz {

// Every entry point linked into this program, by name.
std::map<std::string, Entry>& Targets();

}  // namespace vandri::fuzz
