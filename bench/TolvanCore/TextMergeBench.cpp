// Three-way merge of two 20,000-line versions with 200 scattered edits.

#include "TolvanCore/text/TextMerge.h"

#include <cstdio>
#include <random>
#include <string>

#include "bench/support/BenchSummary.h"

namespace {

constexpr int kLines = 20000;
constexpr int kEdits = 200;

struct Versions {
    std::string base, mine, theirs;
};

// Source-like lines (many repeat, as braces and blank lines do in code);
// each side edits, inserts or deletes lines at its own random places.
const Versions& versions() {
    static const Versions v = [] {
        std::mt19937 rng(424242);
        std::vector<std::string> base;
        base.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            switch (rng() % 6) {
                case 0: base.push_back("}\n"); break;
                case 1: base.push_back("\n"); break;
                default:
                    base.push_back("    value_" + std::to_string(i) + " = compute(" + std::to_string(rng() % 997) +
                                   ");\n");
            }
        }
        auto edited = [&](int side) {
            std::vector<std::string> lines = base;
            for (int e = 0; e < kEdits / 2; ++e) {
                const std::size_t at = rng() % lines.size();
                switch (rng() % 3) {
                    case 0:
                        lines[at] = "    // side " + std::to_string(side) + " edit " + std::to_string(e) + "\n";
                        break;
                    case 1: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "    added();\n"); break;
                    default: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
                }
            }
            std::string text;
            for (const auto& l : lines) text += l;
            return text;
        };
        Versions out;
        for (const auto& l : base) out.base += l;
        out.mine = edited(1);
        out.theirs = edited(2);
        return out;
    }();
    return v;
}

void BM_Merge(benchmark::State& state) {
    const Versions& v = versions();
    std::size_t conflicts = 0;
    for (auto _ : state) {
        const auto result = tolvan::TextMerge::merge(v.base, v.mine, v.theirs);
        conflicts = result.conflictCount;
        benchmark::DoNotOptimize(result.chunks.data());
    }
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        char line[128];
        const double ms = tolvan::bench::millisOf(runs, "BM_Merge");
        std::snprintf(line, sizeof line, "ms %.1f (merge of 20,000 lines, 200 edits)", ms);
        return tolvan::bench::withGoals(line, {tolvan::bench::noGoal("merge_ms", ms)});
    });
}
