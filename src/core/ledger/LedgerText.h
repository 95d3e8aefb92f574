#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "core/engine/EngineEvents.h"
#include "core/engine/LogEntry.h"
#include "core/ledger/LedgerRow.h"

namespace vandri {

class Ledger;
struct DayTotals;

// The ledger as UTF-8 CSV (RFC 4180: fields quoted where they need it, CRLF line ends): a header
// row, then one row per event.
std::string CsvHeader();
std::string CsvLine(const LedgerRow& row);
// The rows of the days from `first` to `last` ("" leaves an end open); answers how many.
std::int64_t WriteCsv(const Ledger& ledger, const std::string& first, const std::string& last,
                      std::ostream& out);

// One JSON object per line for scripts: a log entry
//   {"id":12,"time":"…","kind":"log","text":"…"}
// and an event, its id that of the line it stands beside (0 for none)
//   {"id":12,"time":"…","kind":"purchase","account":"10001","fields":{"card":1201,…}}
// A log entry names its account too where several accounts share the stream.
std::string LogJson(const LogEntry& entry, const std::string& account = "");
std::string EventJson(const EngineEvent& event);

// A day in one line: "今日：炼卡 N 张，买入 N，卖出 N，提交 N 套，金币 +N" with `label` "今日".
std::string DaySummary(const std::string& label, const DayTotals& day);

}  // namespace vandri
