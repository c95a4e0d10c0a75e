// Saving and listing saved workspaces: 1,000 workspaces of a few cards each
// are saved into a fresh data folder, then listed by a store with cold caches
// (every file decoded once) and by one with warm caches (stamps only).

#include "TolvanDaemon/workspace/InvestigationStore.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/io/FileSystem.h"
#include "bench/support/BenchSummary.h"

namespace tolvan {
namespace {

constexpr int kWorkspaces = 1000;

// Owns one uniquely named folder under the system's temporary directory and deletes it with its
// contents on destruction, so a store using it should be gone by then.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six trailing X characters in place, so it needs a writable
        // string, and tmpl holds the real name afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvan-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes 2 to 7 cards (2 plus a remainder of 0 to 5). The caller's generator decides count, flags,
// kinds and note lengths, so the same seed repeats the same mix; the ids do not come from it.
// Adding or reordering a draw changes every card after it.
std::vector<Card> cardsFor(std::mt19937& random) {
    std::vector<Card> cards;
    const int count = 2 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
        Card card{.id = Uuid::random(), .createdAt = Timestamp{1'700'000'000'000 + i}, .flagged = random() % 3 == 0};
        switch (random() % 3) {
            // Notes run from 40 to 239 characters.
            case 0: card.body = CardBody{CardBody::Note{std::string(40 + random() % 200, 'n')}}; break;
            case 1: {
                QueryResult result{
                    .columns = {{"id", "int4"}, {"name", "text"}}, .ranAt = Timestamp{1}, .durationMs = 3};
                for (int r = 0; r < 20; ++r) result.rows.push_back({std::to_string(r), "row " + std::to_string(r)});
                card.body = CardBody{CardBody::Sql{"pg", "select id, name from users", result}};
                break;
            }
            default:
                card.body = CardBody{CardBody::File{"src", "lib/file" + std::to_string(i) + ".c",
                                                    FileDraft{std::string(500, 'd'), "\"e1\""}}};
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

void saveAll(InvestigationStore& store, std::mt19937& random) {
    for (int i = 0; i < kWorkspaces; ++i) {
        // The store makes the workspace first; the cards and note are then set on the returned
        // value and reach the store through save.
        Investigation v = store.create(NewInvestigation{"workspace " + std::to_string(i), "shop"});
        v.cards = cardsFor(random);
        v.note = "note";
        store.save(v);
    }
}

void BM_SaveAndList(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that the folder can be deleted while the clock is paused, not at the
        // end of the scope.
        auto folder = std::make_unique<ScratchFolder>();
        std::mt19937 random(42);
        state.ResumeTiming();
        {
            // The inner scope ends this store before the cold one opens, so its destruction is
            // timed too.
            InvestigationStore store(folder->path());
            saveAll(store, random);
        }
        InvestigationStore cold(folder->path());
        const auto list = cold.summaries("shop");
        if (list.size() != kWorkspaces) state.SkipWithError("lost workspaces");
        benchmark::DoNotOptimize(list.data());
        state.PauseTiming();
        folder.reset();  // removing the files is not part of the figure
        state.ResumeTiming();
    }
    // The rate divides by elapsed wall time: 3 iterations in 1.5 s would give 3 * 1000 / 1.5 =
    // 2000.
    state.counters["workspaces/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWorkspaces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveAndList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ListWarm(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it.
    ScratchFolder folder;
    std::mt19937 random(42);
    InvestigationStore store(folder.path());
    saveAll(store, random);
    // Untimed first listing, which fills the caches the loop then measures.
    store.summaries();
    for (auto _ : state) benchmark::DoNotOptimize(store.summaries().size());
    state.counters["workspaces/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWorkspaces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        // Both strings must match the benchmark and counter names used above; the warm listing's
        // rate is not part of this line.
        const double rate = tolvan::bench::counterOf(runs, "BM_SaveAndList", "workspaces/s");
        char line[128];
        std::snprintf(line, sizeof line, "workspaces/s %.0f (save+list of 1,000 workspaces)", rate);
        return tolvan::bench::withGoals(line, {tolvan::bench::noGoal("workspaces_per_s", rate)});
    });
}
