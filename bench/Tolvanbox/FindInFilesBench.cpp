// Find in files in a program window over the real in-process box, offscreen,
// on a folder root made at bench time: 100,000 files of 4,000 bytes (400 MB)
// in 100 folders. Timed from the last key typed into the panel's search
// field, through the 180 ms pause, every root's search and the merge, to the
// result list's repaint showing the first hits. Two words:
// - a rare word, in one file of 1,000 (100 files): the box reads all 400 MB;
// - a common word, on one line of every file: the box stops at the line
//   limit, so the run shows the first 2,000 lines.
// The goal: the search after the pause at most 0.8 of ripgrep's time
// (`rg -F -i` listing the matching lines with their numbers and columns, as
// the box answers them, run in the same program on the same processors, the two
// alternating round by round) for both words: over every file for the rare
// word, over the files the box shows for the common one, so both do the same
// work; the pause is the panel's own and stays. The
// time from the last key, whose goal was 300 ms, is still printed, so earlier
// reports read the same. The files are read once before timing, so they are
// in the page cache as after any earlier search.
// Beside the goals, for information: what the box's search costs per file
// on one core (one worker, the rare word), against the reading alone (open,
// status, read and close of every file, nothing else), and that reading on
// as many threads as the search's workers: with the pause, the floor.
// The waits sleep in the event loop as the program's GUI thread does, so
// the box's workers have the processors to themselves.

#include "TolvanUI/models/find/FindInFiles.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/TextMatcher.h"
#include "TolvanDaemon/files/TextSearcher.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/find/FindInFilesPanel.h"
#include "TolvanUI/views/find/FindResultList.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/WindowSession.h"
#include "bench/support/BenchProgramWindow.h"
#include "bench/support/BenchSummary.h"
#include "bench/support/WindowFrames.h"

extern char** environ;

namespace {

using tolvan::bench::PaintCount;
using tolvan::bench::quantile;

using namespace tolvan;
using namespace tolvan::ui;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1'000;
constexpr int kFileBytes = 4'000;
constexpr int kRuns = 10;

bool waitFor(const std::function<bool()>& condition, int ms = 120'000) {
    return tolvan::bench::sleepUntil(condition, ms);
}

// 4,000 bytes of code-like lines; the common word on line 3, the rare one
// on line 20 of every thousandth file.
std::string fileText(int n) {
    std::string text;
    text.reserve(kFileBytes);
    int line = 0;
    while (text.size() < static_cast<std::size_t>(kFileBytes) - 80) {
        ++line;
        if (line == 3) text += "import { commonHelper } from './shared';\n";
        else if (line == 20 && n % 1000 == 7) text += "    return rareQuokkaValue(items, " + std::to_string(n) + ");\n";
        else
            text +=
                "    const value" + std::to_string(line) + " = compute(items, offset + " + std::to_string(n) + ");\n";
    }
    text.resize(kFileBytes - 1, ' ');
    text += '\n';
    return text;
}

struct FindBench {
    tolvan::bench::BenchProgramWindow program{[](const std::function<bool()>& c) { return waitFor(c); }};
    std::filesystem::path rootPath = program.dir() / "big";
    FindInFilesPanel* panel = nullptr;
    WindowPanels* panels = nullptr;

    FindBench() {
        for (int f = 0; f < kFolders; ++f) {
            const auto folder = rootPath / ("d" + std::to_string(f));
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i)
                std::ofstream(folder / ("file_" + std::to_string(i) + ".ts")) << fileText(f * kFilesPerFolder + i);
        }
        // Written out before anything is timed, so the kernel's writeback
        // of the new tree does not fall on some rounds and not on others.
        ::sync();
        if (!program.openWindow()) std::abort();
        program.addFolderRoot(rootPath);
        if (program.model().projectList().roots().empty()) std::abort();
        program.show(1200, 800);
        panels = program.window()->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
        panel = program.window()->findChild<FindInFilesPanel*>();
        if (!panels || !panel) std::abort();
        panels->setFindOpen(true);
        if (!waitFor([&] { return panel->isVisible(); })) std::abort();
        // Warm: every file read once, as by an earlier search.
        search("rareQuokkaValue");
        search("zz_nowhere");
    }

    ~FindBench() {}

    AppModel& model() const { return program.session()->model(); }

    // Every file's path relative to the root, folder by folder.
    std::vector<std::string> paths() const {
        std::vector<std::string> all;
        all.reserve(static_cast<std::size_t>(kFolders) * kFilesPerFolder);
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                all.push_back("d" + std::to_string(f) + "/file_" + std::to_string(i) + ".ts");
        return all;
    }

    // Types `word` (after clearing the field) and returns the milliseconds
    // from the last key to the list's repaint with rows; negative on failure.
    double search(const std::string& word) {
        QLineEdit* field = panel->searchField();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        waitFor([&] { return model().find().files().empty() && !model().find().searching(); });
        const QString text = QString::fromStdString(word);
        QTest::keyClicks(field, text.left(text.size() - 1));
        auto* paints = new PaintCount(panel->list()->viewport());
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(field, text.back().toLatin1());
        int shownAt = -1;
        const bool shown = waitFor([&] {
            const auto& shownQuery = model().find().shown();
            if (shownAt < 0 && shownQuery && shownQuery->text == word && !model().find().searching())
                shownAt = paints->count;
            return shownAt >= 0 && (model().find().files().empty() || paints->count > shownAt);
        });
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        delete paints;
        return shown ? ms : -1;
    }
};

FindBench& bench() { return tolvan::bench::BenchWindow<FindBench>::shared(); }

// Microseconds per file of `pass` over every file, one thread.
template <typename Pass>
void perFile(benchmark::State& state, Pass pass) {
    FindBench& b = bench();
    const std::vector<std::string> paths = b.paths();
    const std::string root = std::filesystem::canonical(b.rootPath).string();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!pass(root, paths)) {
            state.SkipWithError("the pass went wrong");
            return;
        }
        const double us = static_cast<double>(clock.nsecsElapsed()) / 1e3 / static_cast<double>(paths.size());
        state.SetIterationTime(us * static_cast<double>(paths.size()) / 1e6);
        times.push_back(us);
    }
    state.counters["median_us"] = quantile(times, 0.5);
}

void BM_OneWorkerSearch(benchmark::State& state) {
    const TextMatcher matcher(TextQuery{.text = "rareQuokkaValue"});
    perFile(state, [&](const std::string& root, const std::vector<std::string>& paths) {
        const TextSearchResult result = TextSearcher::search("bench", root, paths, matcher, 2000, {}, 1);
        return result.files.size() == 100 && result.searched == static_cast<std::int64_t>(paths.size());
    });
}

// The reading alone as the search's workers read: `workers` threads (the
// first on the process's descriptor table, the others each on a table of its
// own) take 16 files at a time and open each relative to its folder, look at
// its status, read and close it. True when every byte was read.
bool readEveryFile(const std::string& root, const std::vector<std::string>& paths, unsigned workers) {
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> bytes = 0;
    {
        std::vector<std::jthread> threads;
        for (unsigned k = 0; k < workers; ++k)
            threads.emplace_back([&, k] {
                if (k > 0 && ::unshare(CLONE_FILES) != 0) return;
                const int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                std::vector<char> buffer(kFileBytes);
                std::string folderName;
                int folder = -1;
                std::size_t mine = 0;
                for (std::size_t first; (first = next.fetch_add(16)) < paths.size();) {
                    for (std::size_t i = first; i < std::min(first + 16, paths.size()); ++i) {
                        const std::string& path = paths[i];
                        const std::size_t slash = path.rfind('/');
                        if (path.compare(0, slash, folderName) != 0 || folder < 0) {
                            if (folder >= 0) ::close(folder);
                            folderName = path.substr(0, slash);
                            folder = ::openat(top, folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                        }
                        const int fd =
                            ::openat(folder, path.c_str() + slash + 1, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
                        struct stat st {};
                        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
                            if (n > 0) mine += static_cast<std::size_t>(n);
                        }
                        if (fd >= 0) ::close(fd);
                    }
                }
                if (folder >= 0) ::close(folder);
                ::close(top);
                bytes += mine;
            });
    }
    return bytes == paths.size() * kFileBytes;
}

void BM_OneWorkerRead(benchmark::State& state) {
    perFile(state, [](const std::string& root, const std::vector<std::string>& paths) {
        return readEveryFile(root, paths, 1);
    });
}

// Milliseconds of the reading alone with as many workers as the box's
// search takes: with the pause, the least a search of every file can cost.
void BM_AllWorkersRead(benchmark::State& state) {
    FindBench& b = bench();
    const std::vector<std::string> paths = b.paths();
    const std::string root = std::filesystem::canonical(b.rootPath).string();
    const unsigned workers = std::min(TextSearcher::kMaxWorkers, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!readEveryFile(root, paths, workers)) {
            state.SkipWithError("the pass went wrong");
            return;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    state.counters["median_ms"] = quantile(times, 0.5);
}

// ripgrep in the root, over the named files (every file when none), asked
// for what the box answers: every matching line with its number and column,
// the case ignored as the panel's default query ignores it. Its output is
// thrown away; false when it did not run or found nothing.
bool runRipgrep(const std::string& root, const std::string& word, const std::vector<std::string>& files) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
    std::vector<std::string> args = {"rg", "-F", "-i", "--line-number", "--column", "--no-heading", "-e", word};
    if (files.empty()) args.emplace_back(".");
    else args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "rg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The box's search of `word` and ripgrep's, alternating round by round. With
// `sameFiles` ripgrep reads only the files whose lines the box shows, as the
// box stops at its line limit: equal work, where ripgrep over every file
// would read fifty times as much.
void runWordAndRipgrep(benchmark::State& state, const std::string& word, bool sameFiles) {
    FindBench& b = bench();
    const std::string root = std::filesystem::canonical(b.rootPath).string();
    std::vector<double> times, peer;
    std::int64_t lines = 0, read = 0;
    std::vector<std::string> files;
    const auto box = [&] {
        const double ms = b.search(word);
        if (ms < 0 || b.model().find().files().empty()) return false;
        times.push_back(ms);
        lines = b.model().find().lineCount();
        read = b.model().find().searched();
        if (sameFiles && files.empty())
            for (const auto& file : b.model().find().files()) files.push_back(file.path);
        return true;
    };
    const auto ripgrep = [&] {
        QElapsedTimer clock;
        clock.start();
        if (!runRipgrep(root, word, files)) return false;
        peer.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        return true;
    };
    for (auto _ : state) {
        // The box first, so ripgrep's list is known before its first run.
        if (!box()) {
            state.SkipWithError("the hits never showed");
            return;
        }
        times.clear();
        for (int round = 0; round < kRuns; ++round) {
            const bool ok = round % 2 == 0 ? ripgrep() && box() : box() && ripgrep();
            if (!ok) {
                state.SkipWithError("the hits never showed, or rg did not run or found nothing");
                return;
            }
        }
        state.SetIterationTime(quantile(times, 0.5) / 1e3);
    }
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["max_ms"] = quantile(times, 1.0);
    state.counters["rg_median_ms"] = quantile(peer, 0.5);
    state.counters["rg_files"] = static_cast<double>(files.size());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["read"] = static_cast<double>(read);
}

void BM_RareWord(benchmark::State& state) { runWordAndRipgrep(state, "rareQuokkaValue", false); }
void BM_CommonWord(benchmark::State& state) { runWordAndRipgrep(state, "commonHelper", true); }
BENCHMARK(BM_RareWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CommonWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneWorkerSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneWorkerRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AllWorkersRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        tolvan::bench::BenchWindow<FindBench>::drop();
        using tolvan::bench::counterOf;
        // The search after the panel's pause, as a share of ripgrep's time.
        const auto overRipgrep = [&](const char* box) {
            const double ms = counterOf(runs, box, "median_ms");
            const double peer = counterOf(runs, box, "rg_median_ms");
            return ms > 0 && peer > 0 ? (ms - FindInFiles::kDebounceMs) / peer : -1.0;
        };
        const double rareRatio = overRipgrep("BM_RareWord");
        const double commonRatio = overRipgrep("BM_CommonWord");
        char line[1000];
        std::snprintf(line, sizeof line,
                      "find in files, last key to first hits painted: rare word median %.1f ms max %.1f ms (%.0f "
                      "lines, %.0f files read) \u00B7 common word median %.1f ms max %.1f ms (%.0f lines, %.0f files "
                      "read), the 180 ms pause included (100,000 files, 400 MB; the goal was 300 ms); after the pause "
                      "against rg -F -i with line numbers and columns in alternating rounds (rare %.1f ms over every "
                      "file, common %.1f ms over "
                      "the %.0f files shown): rare %.2f, common %.2f (goal at most 0.8); "
                      "one core, per file: search %.2f us, reading alone %.2f us; reading alone with the search's "
                      "workers %.1f ms",
                      counterOf(runs, "BM_RareWord", "median_ms"), counterOf(runs, "BM_RareWord", "max_ms"),
                      counterOf(runs, "BM_RareWord", "lines"), counterOf(runs, "BM_RareWord", "read"),
                      counterOf(runs, "BM_CommonWord", "median_ms"), counterOf(runs, "BM_CommonWord", "max_ms"),
                      counterOf(runs, "BM_CommonWord", "lines"), counterOf(runs, "BM_CommonWord", "read"),
                      counterOf(runs, "BM_RareWord", "rg_median_ms"), counterOf(runs, "BM_CommonWord", "rg_median_ms"),
                      counterOf(runs, "BM_CommonWord", "rg_files"), rareRatio, commonRatio,
                      counterOf(runs, "BM_OneWorkerSearch", "median_us"),
                      counterOf(runs, "BM_OneWorkerRead", "median_us"),
                      counterOf(runs, "BM_AllWorkersRead", "median_ms"));
        using tolvan::bench::atMost;
        using tolvan::bench::noGoal;
        return tolvan::bench::withGoals(
            line, {atMost("rare_word_over_rg", rareRatio, 0.8),
                   noGoal("rare_word_median_ms", counterOf(runs, "BM_RareWord", "median_ms")),
                   noGoal("common_word_median_ms", counterOf(runs, "BM_CommonWord", "median_ms")),
                   noGoal("one_core_search_us_per_file", counterOf(runs, "BM_OneWorkerSearch", "median_us")),
                   noGoal("one_core_read_us_per_file", counterOf(runs, "BM_OneWorkerRead", "median_us")),
                   noGoal("all_workers_read_ms", counterOf(runs, "BM_AllWorkersRead", "median_ms")),
                   atMost("common_word_over_rg", commonRatio, 0.8)});
    });
    return status;
}
