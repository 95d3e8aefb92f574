// A program that does nothing but write events into a ledger and say, on a pipe, each one it has
// committed. The kill test runs it, kills it at a random moment and opens what it left.
//
//   vandri_ledger_kill_writer LEDGER FD FIRST
//
// Events are numbered from FIRST on (their log id); each committed one is reported on file
// descriptor FD as "ID LOGID\n".

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/ledger/LedgerWriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s LEDGER FD FIRST\n", argv[0]);
    return 2;
  }
  const int fd = std::stoi(argv[2]);
  const std::uint64_t first = std::stoull(argv[3]);
  vandri::LedgerWriter::Options options;
  options.committed = [fd](const vandri::LedgerRow& row) {
    const std::string line = std::to_string(row.id) + " " + std::to_string(row.logId) + "\n";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  };
  options.systemLine = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  vandri::LedgerWriter writer(argv[1], std::move(options));
  // Until it is killed; a few events ahead of the disk, as an engine is.
  for (std::uint64_t n = first;; ++n) {
    writer.Append(vandri::EngineEvent{
        "10001", vandri::BeijingTime{1'700'000'000'000 + static_cast<std::int64_t>(n)}, n,
        static_cast<std::int64_t>(n), std::nullopt, vandri::events::Sale{1202, "金牛", 10}});
    if (n % 8 == 0) writer.Flush();
  }
}
