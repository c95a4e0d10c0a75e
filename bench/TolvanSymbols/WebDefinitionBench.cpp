// Go to definition over every identifier of a generated 2,000-file project,
// one project per language (TypeScript, PHP): each lookup starts from a
// fresh names record, as a request on a newly parsed file does, and runs
// the resolver and the definition lookup against the root's symbol table.
// Prints the median and 99th percentile per language; the last line holds
// the worse of the two languages.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "bench/support/BenchSummary.h"

namespace {

using tolvan::SyntaxNode;
using tolvan::SyntaxTree;

constexpr int kFiles = 2000;
// Folder numbers come from a file's number modulo this, so 2,000 files spread evenly at 100 per
// folder. The paths in generate and the imports in both source writers use the same remainder and
// must change together, or the imports would name folders that hold no such file.
constexpr int kFolders = 20;

void registerGrammar(const std::string& id) {
    const tolvan::PackManifestEntry* e = tolvan::PackManifest::entry(id);
    if (!e || !e->url || !e->url->starts_with("file://")) return;
    tolvan::GrammarCache::shared().registerFile(
        id,
        tolvan::GrammarFile{e->url->substr(7), e->version, e->symbol.value_or(id), e->sha256.value_or(""), e->size});
}

// Writes file k, which imports and uses the classes of files a and b, so many lookups must cross
// files. With a = 45 the import reads ../m5/file45, matching the path src/m5/file45.ts that
// generate builds.
std::string typeScriptFile(int k, int a, int b) {
    auto s = [](int n) { return std::to_string(n); };
    return "import { C" + s(a) + " } from '../m" + s(a % kFolders) + "/file" + s(a) + "';\n" + "import { C" + s(b) +
           " } from '../m" + s(b % kFolders) + "/file" + s(b) + "';\n" + "export class C" + s(k) + " extends C" + s(a) +
           " {\n" + "  field" + s(k) + ": C" + s(b) + ";\n" + "  run" + s(k) + "(x: C" + s(a) + "): C" + s(b) + " {\n" +
           "    const y = new C" + s(b) + "();\n" + "    y.run" + s(b) + "(x);\n" + "    this.field" + s(k) + ".run" +
           s(b) + "(x);\n" + "    x.run" + s(a) + "(y);\n" + "    return this.field" + s(k) + ";\n" + "  }\n}\n" +
           "export function helper" + s(k) + "(): C" + s(k) + " { return new C" + s(k) + "(); }\n";
}

// The PHP counterpart reaches other files through namespaces: class 45 is imported as App\M5\C45
// and lives in app/M5/C45.php.
std::string phpFile(int k, int a, int b) {
    auto s = [](int n) { return std::to_string(n); };
    return "<?php\nnamespace App\\M" + s(k % kFolders) + ";\n\n" + "use App\\M" + s(a % kFolders) + "\\C" + s(a) +
           ";\n" + "use App\\M" + s(b % kFolders) + "\\C" + s(b) + ";\n\n" + "class C" + s(k) + " extends C" + s(a) +
           "\n{\n" + "    private C" + s(b) + " $field;\n" + "    public function run" + s(k) + "(C" + s(a) +
           " $x): C" + s(b) + "\n    {\n" + "        $y = new C" + s(b) + "();\n" + "        $y->run" + s(b) +
           "($x);\n" + "        $this->field->run" + s(b) + "($x);\n" + "        $x->run" + s(a) + "($y);\n" +
           "        return $this->field;\n    }\n}\n";
}

// A file is in both the table and the trees or in neither, under the same path.
struct Project {
    tolvan::SymbolTable table;
    std::vector<std::pair<std::string, std::shared_ptr<SyntaxTree>>> trees;
};

Project generate(bool php) {
    // The fixed seed repeats the same draws on each call, so both languages get the same a and b
    // for every k. Both numbers are drawn before a file can be skipped, so a skip does not shift
    // the files after it.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pick(0, kFiles - 1);
    Project project;
    std::vector<std::string> paths;
    for (int k = 0; k < kFiles; ++k) {
        const int a = pick(random);
        const int b = pick(random);
        const std::string path = php ? "app/M" + std::to_string(k % kFolders) + "/C" + std::to_string(k) + ".php"
                                     : "src/m" + std::to_string(k % kFolders) + "/file" + std::to_string(k) + ".ts";
        auto tree = SyntaxTree::parse(path, php ? phpFile(k, a, b) : typeScriptFile(k, a, b));
        // measure dereferences the pack's references without a check and relies on this filter.
        // Other files may still import a skipped one.
        if (!tree || !tree->pack().references) continue;
        tolvan::SymbolFile file;
        // The facts are read from the tree here, before the tree is moved into the project below.
        file.facts = tolvan::ReadingFacts::fileFacts(*tree->pack().references, *tree, path);
        project.table.update(path, file);
        project.trees.emplace_back(path, std::move(tree));
        paths.push_back(path);
    }
    project.table.setPaths(paths);
    return project;
}

// Gathers the offsets up front, which keeps the tree walk out of the timed section.
std::vector<std::int64_t> identifierOffsets(const SyntaxTree& tree) {
    std::vector<std::int64_t> offsets;
    tree.root().walk([&](const SyntaxNode& n) {
        const std::string& type = n.type();
        if (type == "identifier" || type == "property_identifier" || type == "type_identifier" || type == "name")
            offsets.push_back(n.startByte());
        return true;
    });
    return offsets;
}

// The -1 values remain when nothing was measured, which sets that case apart from a very fast run.
struct Percentiles {
    double median = -1;
    double p99 = -1;
    std::size_t lookups = 0;
    std::size_t answered = 0;  // lookups that found at least one row
};
Percentiles gTypeScript;
Percentiles gPHP;

// Times each lookup on its own. One that resolves to nothing still adds a sample and counts as a
// lookup, but not as answered.
Percentiles measure(Project& project) {
    std::vector<double> millis;
    std::size_t answered = 0;
    for (auto& [path, tree] : project.trees) {
        const tolvan::ReferenceResolver& resolver = *tree->pack().references;
        for (const std::int64_t offset : identifierOffsets(*tree)) {
            tree->memo().clear();  // a request parses afresh: no names record kept
            // The clock starts after the memo is cleared, so the clearing is not timed while
            // rebuilding whatever the lookup needs is.
            const auto start = std::chrono::steady_clock::now();
            const auto resolution = resolver.resolve(*tree, static_cast<std::size_t>(offset), path, project.table);
            std::size_t rows = 0;
            if (resolution)
                rows = tolvan::DefinitionEngine::definitions(*resolution, project.table, resolver.ignoresCase()).size();
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(rows);
            if (rows > 0) ++answered;
            millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::sort(millis.begin(), millis.end());
    Percentiles p;
    p.lookups = millis.size();
    p.answered = answered;
    // Indexing an empty vector below would be out of bounds.
    if (millis.empty()) return p;
    // With an even count this takes the upper of the two middle samples: index 2 of 4.
    p.median = millis[millis.size() / 2];
    // 200 samples give index 198, the second slowest; 100 give index 99, the slowest.
    p.p99 = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
    return p;
}

void runLanguage(benchmark::State& state, bool php, Percentiles& out) {
    Project project = generate(php);
    // The project is built before this loop, so generating and parsing stay outside the
    // benchmark's own timing. Each pass overwrites the previous figures.
    for (auto _ : state) out = measure(project);
    state.counters["p50_ms"] = out.median;
    state.counters["p99_ms"] = out.p99;
    state.counters["lookups"] = static_cast<double>(out.lookups);
    state.counters["answered"] = static_cast<double>(out.answered);
}

void BM_TypeScriptDefinitions(benchmark::State& state) { runLanguage(state, false, gTypeScript); }
void BM_PHPDefinitions(benchmark::State& state) { runLanguage(state, true, gPHP); }

// One iteration is already a full pass over every identifier; without the fixed count the library
// would choose how often to repeat it.
BENCHMARK(BM_TypeScriptDefinitions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PHPDefinitions)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Both grammars are registered before the benchmarks run, since generate parses inside them.
    registerGrammar("typescript");
    registerGrammar("php");
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        char lines[600];
        std::snprintf(lines, sizeof lines,
                      "TypeScript definition p50 ms %.3f p99 ms %.3f (%zu lookups, %zu with rows, %d files)\n"
                      "PHP definition p50 ms %.3f p99 ms %.3f (%zu lookups, %zu with rows, %d files)\n"
                      "definition p50 ms %.3f p99 ms %.3f (worst of TypeScript and PHP, %d-file projects)",
                      gTypeScript.median, gTypeScript.p99, gTypeScript.lookups, gTypeScript.answered, kFiles,
                      gPHP.median, gPHP.p99, gPHP.lookups, gPHP.answered, kFiles,
                      std::max(gTypeScript.median, gPHP.median), std::max(gTypeScript.p99, gPHP.p99), kFiles);
        using tolvan::bench::noGoal;
        // The worst median and worst 99th percentile are picked separately and may come from
        // different languages. If one language did not run, its -1 loses to the other's measured
        // time.
        return tolvan::bench::withGoals(lines, {noGoal("worst_p50_ms", std::max(gTypeScript.median, gPHP.median)),
                                                noGoal("worst_p99_ms", std::max(gTypeScript.p99, gPHP.p99))});
    });
}
