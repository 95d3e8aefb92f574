// vandri-cli plan: what the next cycle would do, from the reads of a start alone.
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "core/engine/CyclePlan.h"
#include "core/engine/Engine.h"
#include "core/session/Clock.h"
#include "core/settings/SettingsStore.h"

namespace vandri::cli {
namespace {

// Writes the time stamp and then either one line saying why nothing will run or the actions
// numbered from 1; an empty short cycle is told apart from an ordinary empty one.
void PrintText(const CyclePlan& plan, std::ostream& out) {
  out << "下一轮执行时间：" << FormatStamp(plan.at) << "\n";
  if (plan.actions.empty()) {
    out << (plan.shortCycle ? "下一轮只检查商店和每日奖励，没有要执行的动作。\n"
                            : "下一轮没有要执行的动作。\n");
    return;
  }
  for (std::size_t i = 0; i < plan.actions.size(); ++i)
    out << i + 1 << ". " << plan.actions[i].Text() << "\n";
}

// Each action becomes one JSON object with the same 1-based step and the same Text() as the text
// output, next to the raw fields.
void PrintJson(const CyclePlan& plan, const std::string& qq, std::ostream& out) {
  nlohmann::json actions = nlohmann::json::array();
  for (std::size_t i = 0; i < plan.actions.size(); ++i) {
    const PlannedAction& a = plan.actions[i];
    actions.push_back({{"step", i + 1},
                       {"kind", std::string(KindName(a.kind))},
                       {"cardId", a.cardId},
                       {"card", a.cardName},
                       {"slot", a.slot},
                       {"themeId", a.themeId},
                       {"friend", a.friendUin},
                       {"action", a.action},
                       {"reason", a.reason},
                       {"awaits", a.awaits},
                       {"switchedOff", a.switchedOff},
                       {"waitsForAnswer", a.waitsForAnswer},
                       {"text", a.Text()}});
  }
  // The time appears twice: as the formatted stamp and as plain milliseconds since the epoch,
  // which needs no parsing.
  const nlohmann::json document = {{"account", qq},
                                   {"at", FormatStamp(plan.at)},
                                   {"atUnixMs", plan.at.unixMs},
                                   {"shortCycle", plan.shortCycle},
                                   {"actions", std::move(actions)}};
  // Indented by two spaces; an empty plan still has an "actions" array.
  out << document.dump(2) << "\n";
}

}  // namespace

int PlanCommand(const CliOptions& options) {
  // The log goes to standard error, so that standard output holds the plan alone.
  return RunAccount(
      options, EngineRun::kReadsOnly, std::cerr,
      [&options](const EngineSnapshot& last, const SettingsStore& settings, const Clock& clock) {
        // The plan comes from the snapshot the reads-only engine last published, the card set and
        // counts, and the present Beijing time, so working it out plays nothing.
        const CyclePlan plan =
            PlanFromSnapshot(last, settings.CardSet(), settings.CardNum(), clock.BeijingNow());
        if (options.json) {
          // The account named in the output is the first command argument.
          PrintJson(plan, options.arguments.front(), std::cout);
        } else {
          PrintText(plan, std::cout);
        }
      });
}

}  // namespace vandri::cli
