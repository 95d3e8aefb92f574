#pragma once

#include <string_view>

namespace vandri {

// One line of the developer's trace, on standard error: the cause of something the user's log
// leaves out, for whoever mends the program. Never a secret in the clear. Any thread.
void DeveloperTrace(std::string_view line);

}  // namespace vandri
