#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vandri {

struct FormDecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Form encoding of the settings files: ASCII letters, digits and * @ . _ - $ ! ' ( ) stay, a
// space becomes "+", every other byte "%" and two upper-case hex digits.
std::string FormEncode(std::string_view bytes);

// The reverse: "%HH" to its byte, "%%" to "%", "+" to a space. A "%" that begins neither throws.
std::string FormDecode(std::string_view text);

}  // namespace vandri
