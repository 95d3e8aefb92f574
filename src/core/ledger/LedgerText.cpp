/*
 * Renders ledger rows and events as CSV lines, JSON lines and a one-line day summary. CsvLine and
 * Fields both walk DetailColumns and visit each column's member pointer, choosing text or number
 * handling at compile time, so a column added there appears in both formats. CSV writes every
 * column, empty for a missing value, while the JSON fields object leaves out empty texts and
 * absent numbers and splits cards_out into a number list. WriteCsv writes a header, then one line
 * per row that Ledger::ForEachRow hands it.
 */
#include "core/ledger/LedgerText.h"

#include <nlohmann/json.hpp>

#include "core/ledger/Ledger.h"

namespace vandri {
namespace {

// The field as CSV has it: quoted when it holds a separator, a quote or a line end.
std::string CsvField(const std::string& text) {
  // A field with none of these four characters goes out bare; a quote inside a quoted field is
  // doubled, so say "x" becomes """x""" in full.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string NumberText(const std::optional<std::int64_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

nlohmann::ordered_json Fields(const LedgerRow& row) {
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const LedgerColumn& column : DetailColumns()) {
    std::visit(
        [&](auto member) {
          const auto& value = row.*member;
          // Per column, a text member is written only when not empty and an optional number only
          // when it holds a value.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            if (value.empty()) return;
            if (member == &LedgerRow::cardsOut) {
              // A list for scripts, not the "|" text of the CSV.
              nlohmann::ordered_json cards = nlohmann::ordered_json::array();
              // The loop takes one piece past the last bar: "3|7" gives 3, then 7, the last piece
              // ending at the text's end through the min with size.
              for (std::size_t start = 0; start <= value.size();) {
                const std::size_t bar = std::min(value.find('|', start), value.size());
                cards.push_back(std::stoll(value.substr(start, bar - start)));
                start = bar + 1;
              }
              fields[column.name] = std::move(cards);
            } else {
              fields[column.name] = value;
            }
          } else if (value) {
            fields[column.name] = *value;
          }
        },
        column.member);
  }
  return fields;
}

// Log lines and names come from the game and may hold any bytes: one that is not UTF-8 is
// written with the replacement character rather than stopping the stream.
std::string Dump(const nlohmann::ordered_json& object) {
  // An indent of -1 writes the object on one line, as a line-per-object stream needs.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Signed(std::int64_t value) {
  // The sign is always written, so zero reads "+0".
  return (value < 0 ? "-" : "+") + std::to_string(value < 0 ? -value : value);
}

}  // namespace

std::string CsvHeader() {
  std::string header = "id,time,account,kind,log_id";
  for (const LedgerColumn& column : DetailColumns()) header += std::string(",") + column.name;
  return header + "\r\n";
}

std::string CsvLine(const LedgerRow& row) {
  std::string line = std::to_string(row.id) + "," + IsoTime(row.time) + "," +
                     CsvField(row.account) + "," + CsvField(row.kind) + "," +
                     std::to_string(row.logId);
  for (const LedgerColumn& column : DetailColumns()) {
    std::visit(
        [&](auto member) {
          const auto& value = row.*member;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            // A missing number and an empty text both give an empty field, so every line has as
            // many fields as the header.
            line += "," + CsvField(value);
          } else {
            line += "," + NumberText(value);
          }
        },
        column.member);
  }
  return line + "\r\n";
}

std::int64_t WriteCsv(const Ledger& ledger, const std::string& first, const std::string& last,
                      std::ostream& out) {
  out << CsvHeader();
  std::int64_t rows = 0;
  // WriteCsv keeps no rows itself: each goes to the stream as the callback receives it.
  ledger.ForEachRow(first, last, [&](const LedgerRow& row) {
    out << CsvLine(row);
    ++rows;
  });
  return rows;
}

std::string LogJson(const LogEntry& entry, const std::string& account) {
  nlohmann::ordered_json object;
  object["id"] = entry.id;
  object["time"] = IsoTime(entry.time);
  object["kind"] = "log";
  // An empty account leaves the key out, giving the single-account shape.
  if (!account.empty()) object["account"] = account;
  object["text"] = entry.text;
  return Dump(object);
}

std::string EventJson(const EngineEvent& event) {
  const LedgerRow row = RowOf(event);
  nlohmann::ordered_json object;
  // The id is the event's log line id, not a ledger row id, which RowOf leaves at 0.
  object["id"] = event.logId;
  object["time"] = IsoTime(event.time);
  object["kind"] = row.kind;
  object["account"] = row.account;
  object["fields"] = Fields(row);
  return Dump(object);
}

std::string DaySummary(const std::string& label, const DayTotals& day) {
  return label + "：炼卡 " + std::to_string(day.refined) + " 张，买入 " +
         std::to_string(day.bought) + "，卖出 " + std::to_string(day.sold) + "，提交 " +
         std::to_string(day.handedIn) + " 套，金币 " + Signed(day.moneyChange.value_or(0));
}

}  // namespace vandri
