#pragma once
// The one method of the database ingest benchmarks: rounds alternate the box
// and its peer (a command-line client writing the same query to /dev/null),
// each side runs at least five times, and the figure is the ratio of the two
// medians. Times are milliseconds of wall clock.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvan::bench {

struct IngestRounds {
    std::vector<double> box;
    std::vector<double> peer;
    // The server's own floor for the same rows (its fastest way to write
    // them as text), when the benchmark measures one.
    std::vector<double> floor;
    double boxMedian() const;
    double peerMedian() const;
    double floorMedian() const;
    double ratio() const;      // box / peer, negative when a side has no time
    double overFloor() const;  // box / floor, negative when a side has no time
    // "box 812 ms (...), peer 1620 ms (...)": every round, then the medians.
    std::string describe(const std::string& peerName) const;
};

// One figure of an ingest benchmark: its rounds, and whether every box run
// buffered the whole result.
struct IngestFigure {
    IngestRounds rounds;
    bool whole = true;
};

// Prints the lines every ingest benchmark shows: the 5-column and the
// 10-column figures, then rows per second at 10 columns (`wideRows` rows).
// `peer` is the peer's command as shown ("psql -At"), `peerName` its short
// name in the ratio ("psql").
void printIngestFigures(const IngestFigure& narrow, const IngestFigure& wide, std::int64_t wideRows,
                        const std::string& peer, const std::string& peerName);

// The summary line: the 5-column ratio box / `peerName` against its goal.
std::string ingestRatioLine(const IngestFigure& narrow, const std::string& peerName, double goal);

// The summary of a benchmark whose reads are bound by the server: the box's
// time over the server's floor (`floorName`, as shown) against its goal,
// beside the ratio to the client, and the goal line under it.
std::string ingestFloorLines(const IngestFigure& narrow, const std::string& peerName, const std::string& floorName,
                             double goal);

// User and system CPU time of process `pid` so far, in milliseconds;
// negative when it cannot be read.
double processCpuMillis(const std::string& pid);

// Runs `rounds` rounds (at least 5), box first in odd rounds and peer first
// in even ones, so neither side always follows the other; `floor`, when
// given, runs last in odd rounds and first in even ones. A side answers its
// time in milliseconds or throws.
IngestRounds alternateRounds(int rounds, const std::function<double()>& box, const std::function<double()>& peer,
                             const std::function<double()>& floor = {});

// The rounds asked for by TOLVAN_BENCH_ROUNDS, else 5; never fewer than 5.
int ingestRoundCount();

// Runs `argv` (searched on PATH) with its standard output on /dev/null and
// answers its wall time in milliseconds; throws when it cannot start or ends
// other than with status 0.
double timeCommandToNull(const std::vector<std::string>& argv);

// The process's resident memory now, in MiB (VmRSS of /proc/self/status),
// or below zero when it cannot be read.
double residentMiB();
// Its resident private memory (RssAnon): pages of mapped files, which the
// kernel may drop, do not count.
double anonResidentMiB();

}  // namespace tolvan::bench
