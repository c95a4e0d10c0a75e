/*
 * Times go to definition over generated projects and scans real folders into symbol tables.
 * Callers register their projects with addDefinitionBench and then call runDefinitionBenches,
 * which runs them and prints what they left in a map shared through results(). A run first parses
 * all files and gathers their facts in a BenchWorld, and only then resolves names against it, so a
 * name can lead to a file generated later. Parsing and the search for names stay outside the
 * measured time.
 */
#include "bench/TolvanSymbols/DefinitionTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "bench/support/BenchSummary.h"

namespace tolvan::bench {
namespace {

void registerGrammar(const std::string& id) {
    const PackManifestEntry* e = PackManifest::entry(id);
    if (!e || !e->url || !e->url->starts_with("file://")) return;
    GrammarCache::shared().registerFile(
        id, GrammarFile{e->url->substr(7), e->version, e->symbol.value_or(id), e->sha256.value_or(""), e->size});
}

// A root's declarations by lower-cased name, as the symbol table keeps them.
class BenchWorld final : public SymbolWorld {
public:
    explicit BenchWorld(bool keepRegistrations) : keepRegistrations_(keepRegistrations) {}

    // Types are filed under the lower-cased name, so Type7 and type7 share one list, in the order
    // the files were added. Registrations are dropped unless the project asked for them, and
    // lookups then find none.
    void add(const std::string& path, const FileFacts& facts) {
        paths_.push_back(path);
        for (const TypeFacts& t : facts.types) byName_[lowercased(t.name)].push_back({path, t});
        if (!keepRegistrations_) return;
        for (const Registration& r : facts.registrations)
            registrations_[Registration::key(r.name)].push_back({path, r});
    }
    std::vector<DeclaredType> types(std::string_view name) const override {
        const auto it = byName_.find(lowercased(name));
        return it == byName_.end() ? std::vector<DeclaredType>{} : it->second;
    }
    // Goes through every path on each call, so its cost grows with the project and is part of the
    // measured time. The extension is cut first: "pkg3/file312.go" is matched as "pkg3/file312".
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override {
        std::vector<std::string> out;
        for (const std::string& p : paths_)
            if (DefinitionEngine::matchesModule(ref, p.substr(0, p.rfind('.')))) out.push_back(p);
        return out;
    }
    // For a path without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is
    // compared.
    std::vector<std::string> pathsNamed(std::string_view fileName) const override {
        std::vector<std::string> out;
        for (const std::string& p : paths_)
            if (lowercased(p.substr(p.rfind('/') + 1)) == lowercased(fileName)) out.push_back(p);
        return out;
    }
    // The kind is not looked at: registrations of any kind with a matching key are returned.
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind,
                                                                    std::string_view name) const override {
        const auto it = registrations_.find(Registration::key(name));
        return it == registrations_.end() ? std::vector<std::pair<std::string, Registration>>{} : it->second;
    }

private:
    bool keepRegistrations_;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::vector<DeclaredType>> byName_;
    std::unordered_map<std::string, std::vector<std::pair<std::string, Registration>>> registrations_;
};

// Created on first use and ordered by pack id, which is also the order in which the figures are
// printed.
std::map<std::string, DefinitionFigures>& results() {
    static std::map<std::string, DefinitionFigures> figures;
    return figures;
}

}  // namespace

// Puts 100 files in a folder: with "pkg", "/file" and ".go", index 312 becomes "pkg3/file312.go".
std::function<std::string(int index)> groupedPath(std::string before, std::string between, std::string extension) {
    return [before = std::move(before), between = std::move(between), extension = std::move(extension)](int i) {
        return before + std::to_string(i / 100) + between + std::to_string(i) + extension;
    };
}

// The pack id must name a known pack that has references, as both are dereferenced unchecked.
DefinitionFigures timeDefinitions(const GeneratedProject& project) {
    registerGrammar(project.packId);
    const LanguagePack& pack = *LanguagePacks::pack(project.packId);
    // The fixed seed, drawn from in file order, gives the same sources on every run, so figures
    // can be compared.
    std::mt19937 random(20240611);
    std::vector<std::pair<std::string, std::shared_ptr<SyntaxTree>>> files;
    BenchWorld world(project.keepRegistrations);
    for (int i = 0; i < project.files; ++i) {
        const std::string path = project.path(i);
        auto tree = SyntaxTree::parse(project.source(i, random), pack);
        // A file that does not parse adds neither facts nor calls.
        if (!tree) continue;
        // Set before the facts are read, so that both they and the later resolving see the
        // project's root.
        if (!project.projectRoot.empty()) tree->projectRoot = project.projectRoot;
        world.add(path, ReadingFacts::fileFacts(*pack.references, *tree, path));
        files.emplace_back(path, std::move(tree));
    }
    std::vector<double> millis;
    std::size_t answered = 0;
    for (const auto& [path, tree] : files) {
        // Collected ahead of the timing loop so that walking the tree does not count towards a
        // call.
        std::vector<std::int64_t> offsets;
        tree->root().walk([&offsets, &project](const SyntaxNode& n) {
            if (std::find(project.nodeTypes.begin(), project.nodeTypes.end(), n.type()) != project.nodeTypes.end())
                offsets.push_back(n.startByte());
            return true;
        });
        for (const std::int64_t offset : offsets) {
            const auto start = std::chrono::steady_clock::now();
            const auto resolution = pack.references->resolve(*tree, static_cast<std::size_t>(offset), path, world);
            std::vector<Definition> rows;
            // Names that do not resolve skip this step, yet their time still counts; they are only
            // missing from answered.
            if (resolution) rows = DefinitionEngine::definitions(*resolution, world, false);
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!rows.empty()) ++answered;
        }
    }
    std::sort(millis.begin(), millis.end());
    // Must come before the indexing below, where an empty list has no element to read and size() -
    // 1 would wrap around.
    if (millis.empty()) return {};
    // With 200 calls the median is element 100, the upper of the middle two, and the 99th
    // percentile is element 198.
    return {millis[millis.size() / 2], millis[std::min(millis.size() - 1, millis.size() * 99 / 100)], millis.size(),
            answered};
}

// Figures are kept by pack id and not by benchmark name, so a second project for the same pack
// replaces the first one's. The project moves into the closure because the benchmark runs after
// this call has returned.
void addDefinitionBench(const std::string& name, GeneratedProject project) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [project = std::move(project)](benchmark::State& state) {
                                     DefinitionFigures& figures = results()[project.packId];
                                     for (auto _ : state) figures = timeDefinitions(project);
                                     state.counters["median_ms"] = figures.medianMs;
                                     state.counters["p99_ms"] = figures.p99Ms;
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

const std::map<std::string, DefinitionFigures>& definitionResults() { return results(); }

void printDefinitionFigures(const std::string& id, const DefinitionFigures& f, bool withAnswered) {
    if (withAnswered)
        std::printf("%s: median %.3f ms, p99 %.3f ms over %zu go-to-definition calls, %zu answered (2000 files)\n",
                    id.c_str(), f.medianMs, f.p99Ms, f.calls, f.answered);
    else
        std::printf("%s: median %.3f ms, p99 %.3f ms over %zu go-to-definition calls (2000 files)\n", id.c_str(),
                    f.medianMs, f.p99Ms, f.calls);
}

int runDefinitionBenches(int argc, char** argv, bool withAnswered) {
    return runWithSummary(argc, argv, [withAnswered](const Runs&) {
        // Stays 0 when no benchmark ran, for example when a filter matched none.
        double worst = 0;
        for (const auto& [id, f] : results()) {
            printDefinitionFigures(id, f, withAnswered);
            worst = std::max(worst, f.p99Ms);
        }
        char line[160];
        std::snprintf(line, sizeof line, "p99 ms %.3f (worst language, 2000-file projects)", worst);
        return withGoals(line, {noGoal("worst_language_p99_ms", worst)});
    });
}

// Appends to paths without clearing it, and lists a file even if its scan yields nothing for the
// table. Entries in skipped must equal the path relative to folder, with forward slashes. A folder
// that does not exist makes canonical throw.
SymbolTable scanFolder(const std::filesystem::path& folder, const PackLanguages& languages,
                       const std::vector<std::string>& skipped, std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    SymbolTable table;
    const std::string rootReal = fs::canonical(folder).string();
    table.root = rootReal;
    auto scanner = languages.newScanner();
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it->path().filename() == "node_modules") {
            // Without this the iterator would still descend into node_modules; continue alone only
            // passes over the folder's own entry.
            it.disable_recursion_pending();
            continue;
        }
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (!it->is_regular_file() || it->is_symlink()) continue;
        const std::string relative = fs::relative(it->path(), folder).generic_string();
        if (std::find(skipped.begin(), skipped.end(), relative) != skipped.end()) continue;
        paths.push_back(relative);
        if (auto file = scanSymbolFile(rootReal, relative, languages, *scanner)) table.update(relative, *file);
    }
    return table;
}

}  // namespace tolvan::bench
