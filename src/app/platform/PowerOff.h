#pragma once

namespace vandri::app {

// Asks the system to power the computer off (systemd-logind over D-Bus), without waiting for
// the answer. A refusal (no right to, no logind) leaves the computer running.
void RequestPowerOff();

}  // namespace vandri::app
