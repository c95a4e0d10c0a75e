// The box's GET log with the parents the commit graph is drawn from, end to
// end over HTTP (git run, parse, JSON), next to git log of the same range
// with the same format run alone, its output buffered as the box's run has
// it (GIT_FLUSH=0; without it git writes every commit to the pipe by itself,
// which costs git alone some 30 % more). The history is made once per run
// with fast-import: 10,000 commits, every tenth a merge of a side line, and a
// commit-graph file as git's maintenance leaves one. The box answers at most
// 5,000 commits per log, so both read the newest 5,000. The two alternate
// round by round; the figure is the ratio of the medians, the goal at most
// 1.2.
//
// The whole log: a history of 100,000 commits of the same shape read to its
// end by the box a page of 5,000 at a time, each page after the last commit
// of the one before, as a card reads it, next to one git log of the whole
// history alone, both with git's own flushing (the box's running log hands
// out each page as soon as its commits are made); goal at most 1.2, and the
// same for a short history of 10,000 commits, where what each page costs
// whatever its size weighs most. TOLVAN_BENCH_LOG_PAGING=skip pages by
// counting from the top instead, as the box did before;
// TOLVAN_BENCH_GIT_GRAPH=0 leaves the commit-graph file out, as in a fresh
// clone; TOLVAN_BENCH_LOG_PAGE sets the page (500 is the log card's).
//
// The same whole log of a real history: a clone of TOLVAN_BENCH_GIT_REAL, a
// repository's folder (bare or with a work tree), or else of the repository
// this program was built from (none is measured when it is shallow or no
// repository), cloned into the box's data folder so that nothing is written
// where it came from.
//
// TOLVAN_BENCH_GIT_COMMITS, TOLVAN_BENCH_GIT_WHOLE_COMMITS and
// TOLVAN_BENCH_GIT_SHORT_COMMITS make the histories smaller for a quick run; TOLVAN_BENCH_ROUNDS sets the rounds (15
// by default, a third of them for the whole log).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/json/RecordCoding.h"
#include "bench/TolvanDaemon/GitBenchBox.h"
#include "bench/support/BenchSummary.h"

namespace tolvan {
namespace {

// The most commits one log answer of the box holds.
constexpr std::int64_t kLogAnswerCeiling = 5000;
constexpr std::int64_t kMergeEvery = 10;

std::int64_t commitCount = 0;
std::int64_t wholeCount = 0;
std::int64_t shortCount = 0;
std::int64_t wholePage = 0;
std::int64_t logRounds = 0;

const char* const kLogAuthors[] = {"Ada Lovelace <ada@example.invalid>", "Åsa Öberg <asa@example.invalid>",
                                   "Grace Hopper <grace@example.invalid>", "李小龙 <li@example.invalid>"};

std::string logBenchData(const std::string& text) { return "data " + std::to_string(text.size()) + "\n" + text + "\n"; }

// A main line where every tenth commit merges a side line that has one
// commit of its own since the last merge: `commits` in all.
std::string historyStream(std::int64_t commits) {
    std::string stream;
    std::int64_t made = 0;
    std::int64_t mark = 0;
    std::int64_t mainTip = 0;
    std::int64_t sideTip = 0;
    const auto commit = [&](const char* ref, std::int64_t from, std::int64_t merge, const std::string& subject) {
        const std::int64_t at = 1'700'000'000 + made * 60;
        const char* author = kLogAuthors[made % 4];
        stream += std::string("commit ") + ref + "\nmark :" + std::to_string(++mark) + "\n";
        stream += std::string("author ") + author + " " + std::to_string(at) + " +0100\n";
        stream += "committer Bench <bench@example.invalid> " + std::to_string(at) + " +0000\n";
        stream += logBenchData(subject + "\n\nA body line that the log leaves out.\n");
        if (from > 0) stream += "from :" + std::to_string(from) + "\n";
        if (merge > 0) stream += "merge :" + std::to_string(merge) + "\n";
        stream += "M 100644 inline file" + std::to_string(made % 100) + ".txt\n" +
                  logBenchData("version " + std::to_string(made) + "\n");
        ++made;
        return mark;
    };
    while (made < commits) {
        if (made % kMergeEvery == kMergeEvery - 2 && made + 2 <= commits) {
            sideTip =
                commit("refs/heads/side", sideTip > 0 ? sideTip : mainTip, 0, "Side work " + std::to_string(made));
            mainTip = commit("refs/heads/main", mainTip, sideTip, "Merge side work " + std::to_string(made));
        } else {
            mainTip = commit("refs/heads/main", mainTip, 0, "Change number " + std::to_string(made));
        }
    }
    return stream + "done\n";
}

// A new repository at `repo` holding that history, checked out.
void makeGeneratedHistory(const std::filesystem::path& repo, std::int64_t commits) {
    std::filesystem::create_directories(repo);
    bench::GitBenchBox::git(repo, {"init", "-q", "-b", "main"});
    bench::GitBenchBox::git(repo, {"fast-import", "--quiet", "--done"}, historyStream(commits));
    bench::GitBenchBox::git(repo, {"reset", "-q", "--hard", "main"});
}

std::vector<std::string> logPeerArgs() {
    // What the box runs for a log without path, search or author.
    return {"--literal-pathspecs",
            "log",
            "-n",
            std::to_string(std::min(commitCount, kLogAnswerCeiling)),
            std::string(GitLogFormat::format),
            "--end-of-options",
            "HEAD"};
}

void BM_LogBoxAndGit(benchmark::State& state) {
    bench::GitBenchBox box;
    const std::filesystem::path repo = box.scratch("history");
    const std::string target = "/v1/repos/bench/log?limit=" + std::to_string(commitCount);
    const std::vector<std::string> peerArgs = logPeerArgs();
    try {
        makeGeneratedHistory(repo, commitCount);
        bench::GitBenchBox::git(repo, {"commit-graph", "write", "--reachable"});
        box.registerRepo("bench", repo);
        bench::GitBenchBox::runGitAlone(repo, peerArgs, true);
        const Json first = Json::parse(box.get(target));
        const std::size_t expected = static_cast<std::size_t>(std::min(commitCount, kLogAnswerCeiling));
        if (first.at("commits").size() != expected) {
            state.SkipWithError("the box's log does not hold the commits git lists");
            return;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        state.SkipWithError("setting up the history failed");
        return;
    }

    std::size_t bodyBytes = 0;
    std::size_t gitBytes = 0;
    bench::timeBoxAndGit(
        state, logRounds, [&] { bodyBytes = box.get(target).size(); },
        [&] { gitBytes = bench::GitBenchBox::runGitAlone(repo, peerArgs, true).size(); });
    state.counters["body_MB"] = static_cast<double>(bodyBytes) / 1e6;
    state.counters["git_MB"] = static_cast<double>(gitBytes) / 1e6;
}

// The hash of the last commit in a log answer's JSON text: keys are sorted,
// so each commit's "hash" is its only key of that name.
std::string lastHashOf(const std::string& body) {
    static const std::string key = "\"hash\":\"";
    const std::size_t at = body.rfind(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return body.substr(from, body.find('"', from) - from);
}

// The history a whole log reads, made in `repo`; answers its commits, or
// none with the reason the bench is skipped.
using MakeHistory = std::function<std::int64_t(const std::filesystem::path& repo, std::string& skipped)>;

MakeHistory generatedHistory(std::int64_t commits) {
    return [commits](const std::filesystem::path& repo, std::string&) {
        makeGeneratedHistory(repo, commits);
        return commits;
    };
}

std::string realSource() {
    const char* given = std::getenv("TOLVAN_BENCH_GIT_REAL");
    if (given != nullptr && *given != '\0') return given;
#ifdef TOLVAN_BENCH_SOURCE_REPO
    return TOLVAN_BENCH_SOURCE_REPO;
#else
    return {};
#endif
}

std::int64_t realHistory(const std::filesystem::path& repo, std::string& skipped) {
    const std::string source = realSource();
    // Any repository git reads will do, a bare one too (a fetched mirror is
    // bare): it is only cloned.
    std::string shallow;
    try {
        if (!source.empty()) shallow = bench::GitBenchBox::git(source, {"rev-parse", "--is-shallow-repository"});
    } catch (const std::exception&) {}
    if (shallow.empty()) {
        skipped = "no real history: set TOLVAN_BENCH_GIT_REAL to a repository";
        return -1;
    }
    if (shallow.starts_with("true")) {
        skipped = "the real history is shallow: set TOLVAN_BENCH_GIT_REAL to a whole one";
        return -1;
    }
    const std::filesystem::path parent = repo.parent_path();
    std::filesystem::create_directories(parent);
    bench::GitBenchBox::git(parent, {"clone", "--quiet", "--no-checkout", source, repo.filename().string()});
    const std::string count = bench::GitBenchBox::git(repo, {"rev-list", "--count", "HEAD"});
    return std::atoll(count.c_str());
}

void wholeLogBoxAndGit(benchmark::State& state, const MakeHistory& make) {
    bench::GitBenchBox box;
    const std::filesystem::path repo = box.scratch("whole");
    const char* paging = std::getenv("TOLVAN_BENCH_LOG_PAGING");
    const bool bySkip = paging != nullptr && std::string(paging) == "skip";
    const std::int64_t pageSize = wholePage;
    const std::vector<std::string> peerArgs = {"--literal-pathspecs", "log", std::string(GitLogFormat::format),
                                               "--end-of-options", "HEAD"};
    // Every page of the log to its end; answers the commits read.
    const auto readAll = [&] {
        std::int64_t read = 0;
        std::string last;
        for (;;) {
            std::string target = "/v1/repos/whole/log?limit=" + std::to_string(pageSize);
            if (bySkip && read > 0) target += "&skip=" + std::to_string(read);
            if (!bySkip && !last.empty()) target += "&after=" + last;
            const std::string body = box.get(target);
            const std::string hash = lastHashOf(body);
            if (hash.empty()) break;
            last = hash;
            std::int64_t count = 0;
            for (std::size_t at = body.find("\"hash\":\""); at != std::string::npos;
                 at = body.find("\"hash\":\"", at + 1))
                ++count;
            read += count;
            if (count < pageSize) break;
        }
        return read;
    };
    std::int64_t commits = 0;
    try {
        std::string skipped;
        commits = make(repo, skipped);
        if (commits < 0) {
            state.SkipWithError(skipped.c_str());
            return;
        }
        const char* graph = std::getenv("TOLVAN_BENCH_GIT_GRAPH");
        if (graph == nullptr || std::string(graph) != "0")
            bench::GitBenchBox::git(repo, {"commit-graph", "write", "--reachable"});
        box.registerRepo("whole", repo);
        bench::GitBenchBox::runGitAlone(repo, peerArgs);
        if (readAll() != commits) {
            state.SkipWithError("the box's pages do not hold the commits git lists");
            return;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        state.SkipWithError("setting up the history failed");
        return;
    }
    bench::timeBoxAndGit(
        state, std::max<std::int64_t>(3, logRounds / 3), [&] { benchmark::DoNotOptimize(readAll()); },
        [&] { benchmark::DoNotOptimize(bench::GitBenchBox::runGitAlone(repo, peerArgs).size()); });
    state.counters["paged_by_skip"] = bySkip ? 1 : 0;
    state.counters["commits"] = static_cast<double>(commits);
}

void BM_WholeLogBoxAndGit(benchmark::State& state) { wholeLogBoxAndGit(state, generatedHistory(wholeCount)); }
void BM_ShortWholeLogBoxAndGit(benchmark::State& state) { wholeLogBoxAndGit(state, generatedHistory(shortCount)); }
void BM_RealWholeLogBoxAndGit(benchmark::State& state) { wholeLogBoxAndGit(state, realHistory); }

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    tolvan::commitCount = tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_GIT_COMMITS", 10'000);
    tolvan::wholeCount = tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_GIT_WHOLE_COMMITS", 100'000);
    tolvan::shortCount = tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_GIT_SHORT_COMMITS", 10'000);
    tolvan::wholePage =
        std::min(tolvan::kLogAnswerCeiling, tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_LOG_PAGE", 5000));
    tolvan::logRounds = tolvan::bench::sizeFromEnvironment("TOLVAN_BENCH_ROUNDS", 15);
    benchmark::RegisterBenchmark("BM_LogBoxAndGit", tolvan::BM_LogBoxAndGit)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WholeLogBoxAndGit", tolvan::BM_WholeLogBoxAndGit)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ShortWholeLogBoxAndGit", tolvan::BM_ShortWholeLogBoxAndGit)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RealWholeLogBoxAndGit", tolvan::BM_RealWholeLogBoxAndGit)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        const double ratio = tolvan::bench::counterOf(runs, "BM_LogBoxAndGit", "ratio");
        const double box = tolvan::bench::counterOf(runs, "BM_LogBoxAndGit", "box_ms");
        const double git = tolvan::bench::counterOf(runs, "BM_LogBoxAndGit", "git_ms");
        if (ratio < 0) return std::string("ratio unavailable (the log run failed)");
        const double whole = tolvan::bench::counterOf(runs, "BM_WholeLogBoxAndGit", "ratio");
        const double wholeBox = tolvan::bench::counterOf(runs, "BM_WholeLogBoxAndGit", "box_ms");
        const double wholeGit = tolvan::bench::counterOf(runs, "BM_WholeLogBoxAndGit", "git_ms");
        const bool bySkip = tolvan::bench::counterOf(runs, "BM_WholeLogBoxAndGit", "paged_by_skip") > 0;
        const double shortWhole = tolvan::bench::counterOf(runs, "BM_ShortWholeLogBoxAndGit", "ratio");
        const double shortBox = tolvan::bench::counterOf(runs, "BM_ShortWholeLogBoxAndGit", "box_ms");
        const double shortGit = tolvan::bench::counterOf(runs, "BM_ShortWholeLogBoxAndGit", "git_ms");
        const double real = tolvan::bench::counterOf(runs, "BM_RealWholeLogBoxAndGit", "ratio");
        const double realBox = tolvan::bench::counterOf(runs, "BM_RealWholeLogBoxAndGit", "box_ms");
        const double realGit = tolvan::bench::counterOf(runs, "BM_RealWholeLogBoxAndGit", "git_ms");
        const double realCommits = tolvan::bench::counterOf(runs, "BM_RealWholeLogBoxAndGit", "commits");
        char line[800];
        std::snprintf(line, sizeof line,
                      "ratio %.2f (GET log of %lld commits from a history of %lld: %.1f ms vs git log alone "
                      "%.1f ms, medians of %lld; goal at most 1.2); the whole log of %lld commits in pages of "
                      "%lld %s: %.2f of git log (%.0f ms vs %.0f ms; goal at most 1.2); of a short history of %lld "
                      "commits: %.2f (%.0f ms vs %.0f ms; goal at most 1.2); of a real history of %.0f commits: %.2f "
                      "(%.0f ms vs %.0f ms; goal at most 1.2)",
                      ratio, static_cast<long long>(std::min(tolvan::commitCount, tolvan::kLogAnswerCeiling)),
                      static_cast<long long>(tolvan::commitCount), box, git, static_cast<long long>(tolvan::logRounds),
                      static_cast<long long>(tolvan::wholeCount), static_cast<long long>(tolvan::wholePage),
                      bySkip ? "by skip" : "after the last commit seen", whole, wholeBox, wholeGit,
                      static_cast<long long>(tolvan::shortCount), shortWhole, shortBox, shortGit, realCommits, real,
                      realBox, realGit);
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("box_over_git_log", ratio, 1.2),
                                               tolvan::bench::atMost("whole_log_over_git_log", whole, 1.2),
                                               tolvan::bench::atMost("short_whole_log_over_git_log", shortWhole, 1.2),
                                               tolvan::bench::atMost("real_whole_log_over_git_log", real, 1.2)});
    });
}
