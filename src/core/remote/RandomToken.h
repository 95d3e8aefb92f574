#pragma once

#include <string>
#include <string_view>

namespace vandri {

// 128 bits from the operating system's generator, as 32 lower-case hex digits: the only key of a
// link that reaches a phone. Throws std::runtime_error when the generator fails.
std::string NewRandomToken();

// Compares a token the page received with the one it issued in time that does not depend on
// where the first difference lies.
bool SameToken(std::string_view received, std::string_view issued);

}  // namespace vandri
