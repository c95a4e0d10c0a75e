/*
 * Times competing callbacks and child processes in rounds, reduces each side to its median and
 * words the ratios for the benches. alternateRounds fills the vectors, the IngestRounds methods
 * work their medians out of them anew on each call, and the printing functions near the end build
 * their text from those results. A value that cannot be had travels as -1 through medians, ratios
 * and rates, so the formatting needs no error path of its own. The memory and CPU readers stand
 * apart from the rounds and take their numbers from /proc.
 */
#include "bench/support/IngestRounds.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "bench/support/BenchSummary.h"

extern char** environ;

namespace tolvan::bench {
namespace {

// Sorts its own copy, so the caller's rounds keep the order they ran in. An even count averages
// the middle two: 10, 20, 40 and 80 give 30. An empty list gives -1, which no measured time can
// be.
double medianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Values are rounded to whole numbers and parted by one blank: 812.4 and 799.6 become "812 800".
std::string joined(const std::vector<double>& values) {
    std::string out;
    char piece[32];
    for (double v : values) {
        std::snprintf(piece, sizeof piece, "%s%.0f", out.empty() ? "" : " ", v);
        out += piece;
    }
    return out;
}

}  // namespace

double IngestRounds::boxMedian() const { return medianOf(box); }
double IngestRounds::peerMedian() const { return medianOf(peer); }
double IngestRounds::floorMedian() const { return medianOf(floor); }

// Both medians must be above zero, which keeps out the -1 of an empty side as well as a zero
// divisor. A box median of 300 over a floor of 200 gives 1.5.
double IngestRounds::overFloor() const {
    const double b = boxMedian(), f = floorMedian();
    return b > 0 && f > 0 ? b / f : -1;
}

// Below 1 the box was the faster side: 812 ms against 1620 ms gives about 0.50.
double IngestRounds::ratio() const {
    const double b = boxMedian(), p = peerMedian();
    return b > 0 && p > 0 ? b / p : -1;
}

std::string IngestRounds::describe(const std::string& peerName) const {
    char line[160];
    std::snprintf(line, sizeof line, "box %.0f ms (rounds %s), %s %.0f ms (rounds %s)", boxMedian(),
                  joined(box).c_str(), peerName.c_str(), peerMedian(), joined(peer).c_str());
    return line;
}

IngestRounds alternateRounds(int rounds, const std::function<double()>& box, const std::function<double()>& peer,
                             const std::function<double()>& floor) {
    IngestRounds out;
    // The minimum holds here too, for a caller whose count does not come from ingestRoundCount.
    rounds = std::max(rounds, 5);
    for (int i = 0; i < rounds; ++i) {
        // The count starts at zero, so an even i is an odd round in the header's words. The second
        // order mirrors the first, which spreads a slow drift of the machine over both ends
        // instead of charging it to one side. An empty floor function tests false and leaves its
        // vector empty, so floorMedian answers -1.
        if (i % 2 == 0) {
            out.box.push_back(box());
            out.peer.push_back(peer());
            if (floor) out.floor.push_back(floor());
        } else {
            if (floor) out.floor.push_back(floor());
            out.peer.push_back(peer());
            out.box.push_back(box());
        }
    }
    return out;
}

int ingestRoundCount() {
    const char* text = std::getenv("TOLVAN_BENCH_ROUNDS");
    // atoi answers 0 for text that starts with no number, so an unset variable, "abc" and "3" all
    // end at 5, while "12" gives 12.
    const int asked = text ? std::atoi(text) : 0;
    return std::max(asked, 5);
}

double timeCommandToNull(const std::vector<std::string>& argv) {
    // The spawn call takes pointers to writable text, and args points into these strings: the copy
    // must be complete before the pointers are taken and must outlive the spawn. argv needs at
    // least the program's name.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; the child's error messages still reach the bench's own
    // standard error.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock runs from before the spawn until the child is reaped, so the program's start and
    // exit are part of its time.
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // A child ended by a signal fails the first test and one with a non-zero status the second, so
    // a broken run throws instead of entering the rounds as a short time.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
    return ms;
}

namespace {

// A line reads like "VmRSS:  204800 kB": the key is skipped with its colon, atof passes the blanks
// and stops at the unit, and the division turns kB into MiB, here 200. Keys therefore have to
// include the colon.
double statusMiB(std::string_view key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key)) return std::atof(line.c_str() + key.size()) / 1024.0;
    return -1;
}

}  // namespace

double residentMiB() { return statusMiB("VmRSS:"); }
double anonResidentMiB() { return statusMiB("RssAnon:"); }

namespace {

// 500,000 rows in 250 ms give 2,000,000 rows per second; a median of -1 stays -1.
double ingestRoundsPerSecond(std::int64_t rows, double ms) {
    return ms > 0 ? static_cast<double>(rows) * 1000.0 / ms : -1;
}

}  // namespace

// The row counts in the first two labels are fixed text and only wideRows enters the arithmetic,
// so the caller's data has to match the labels.
void printIngestFigures(const IngestFigure& narrow, const IngestFigure& wide, std::int64_t wideRows,
                        const std::string& peer, const std::string& peerName) {
    std::printf("1,000,000 rows x 5 columns: %s; result %s\n", narrow.rounds.describe(peer).c_str(),
                narrow.whole ? "complete" : "NOT complete");
    std::printf("500,000 rows x 10 columns: %s; result %s\n", wide.rounds.describe(peer).c_str(),
                wide.whole ? "complete" : "NOT complete");
    std::printf("10 columns: box %.0f rows/s, %s %.0f rows/s, ratio box/%s %.2f\n",
                ingestRoundsPerSecond(wideRows, wide.rounds.boxMedian()), peer.c_str(),
                ingestRoundsPerSecond(wideRows, wide.rounds.peerMedian()), peerName.c_str(), wide.rounds.ratio());
}

std::string ingestRatioLine(const IngestFigure& narrow, const std::string& peerName, double goal) {
    char line[160];
    std::snprintf(line, sizeof line, "ratio box/%s %.2f (1,000,000 rows x 5 columns, goal at most %.1f)",
                  peerName.c_str(), narrow.rounds.ratio(), goal);
    return std::string(line);
}

// Prints the floor's own line at once and returns only the summary, so each call writes to
// standard output.
std::string ingestFloorLines(const IngestFigure& narrow, const std::string& peerName, const std::string& floorName,
                             double goal) {
    const IngestRounds& r = narrow.rounds;
    std::printf("server floor (%s), 1,000,000 rows x 5 columns: %.0f ms (rounds %s)\n", floorName.c_str(),
                r.floorMedian(), joined(r.floor).c_str());
    char line[320];
    std::snprintf(line, sizeof line,
                  "box over the server's floor %.2f (box %.0f ms, %s %.0f ms; 1,000,000 rows x 5 columns, goal at "
                  "most %.2f) · ratio box/%s %.2f (no goal: 0.5 of the client is below the server's floor)",
                  r.overFloor(), r.boxMedian(), floorName.c_str(), r.floorMedian(), goal, peerName.c_str(), r.ratio());
    return withGoals(line, {atMost("box_over_floor", r.overFloor(), goal), noGoal("box_over_" + peerName, r.ratio())});
}

double processCpuMillis(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold blanks or a ')', so fields are
    // counted from the last one. A file that could not be read leaves the text empty and ends
    // here.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // The first field after the name is number 3; 14 and 15 are user and system time in clock
    // ticks. At 100 ticks a second, 250 and 50 ticks make 3000 ms.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace tolvan::bench
