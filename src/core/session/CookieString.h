#pragma once

#include <string>

namespace vandri {

// A cookie string ("a=1; b=2") with the cookies of `extra` put in: a cookie of the same name
// takes the new value in its place, a new name goes at the end.
std::string WithCookies(const std::string& base, const std::string& extra);

}  // namespace vandri
