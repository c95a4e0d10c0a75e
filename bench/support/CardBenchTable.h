#pragma once
// What the card benchmarks share: their 1,000,000 x 10 SQLite table and the
// process's resident memory.

#include <filesystem>

namespace tolvan::bench {

// Makes the table "items" (1,000,000 rows of ten mixed columns, a NULL in
// every seventh note) in `file`; aborts when SQLite refuses.
void makeCardBenchTable(const std::filesystem::path& file);

// This process's resident memory in MB.
double residentMegabytes();

}  // namespace tolvan::bench
