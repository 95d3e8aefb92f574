#pragma once

#include <string>
#include <vector>

#include "core/remote/RemoteSettings.h"
#include "core/session/Clock.h"

namespace vandri {

// Sends one test notice over every channel of `settings`, each retried by `clock` as any notice
// is, and waits until all have sent or given up. Answers the "[系统]" line of each channel that
// failed; empty when every one got through. Blocks: a front calls it off its GUI thread.
std::vector<std::string> SendTrialNotice(const RemoteSettings& settings, Clock& clock,
                                         const std::string& account = {});

}  // namespace vandri
