// Go to definition over every name of a generated 2,000-file project, once
// per compiled language: each file parsed, its facts stated, and then every
// identifier, field and type name resolved and turned into definition rows
// against a world over all the facts. The Go module's go.mod lies in a
// temporary folder, so imports lead into the module as they would on disk.
// Prints the median and 99th percentile per call for each language; the
// last line is the worst 99th percentile.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "bench/support/BenchSummary.h"

namespace {

using namespace tolvan;

constexpr int kFiles = 2000;

void registerGrammar(const std::string& id) {
    const PackManifestEntry* e = PackManifest::entry(id);
    if (!e || !e->url || !e->url->starts_with("file://")) return;
    GrammarCache::shared().registerFile(
        id, GrammarFile{e->url->substr(7), e->version, e->symbol.value_or(id), e->sha256.value_or(""), e->size});
}

// A root's declarations by lower-cased name, as the symbol table keeps them.
class BenchWorld final : public SymbolWorld {
public:
    void add(const std::string& path, const FileFacts& facts) {
        paths_.push_back(path);
        for (const TypeFacts& t : facts.types) byName_[lowercased(t.name)].push_back({path, t});
    }
    std::vector<DeclaredType> types(std::string_view name) const override {
        const auto it = byName_.find(lowercased(name));
        return it == byName_.end() ? std::vector<DeclaredType>{} : it->second;
    }
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override {
        std::vector<std::string> out;
        for (const std::string& p : paths_)
            if (DefinitionEngine::matchesModule(ref, p.substr(0, p.rfind('.')))) out.push_back(p);
        return out;
    }
    std::vector<std::string> pathsNamed(std::string_view fileName) const override {
        std::vector<std::string> out;
        for (const std::string& p : paths_)
            if (lowercased(p.substr(p.rfind('/') + 1)) == lowercased(fileName)) out.push_back(p);
        return out;
    }
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind, std::string_view) const override {
        return {};
    }

private:
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::vector<DeclaredType>> byName_;
};

std::string goFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int p = i / 100;
    const int q = j / 100;
    const std::string I = std::to_string(i), J = std::to_string(j), P = std::to_string(p), Q = std::to_string(q);
    const std::string other = q == p ? "" : "other.";
    const std::string imports = q == p ? "" : "import other \"corp/bench/pkg" + Q + "\"\n\n";
    return "package pkg" + P + "\n\n" + imports +
           "type Type" + I + " struct {\n\tnext *" + other + "Type" + J + "\n\tcount int\n}\n\n" +
           "func (t *Type" + I + ") Run" + I + "(x " + other + "Type" + J + ") *Type" + I + " {\n" +
           "\tv := t.next\n\tv.Run" + J + "(x)\n\ty := &Type" + I + "{count: 1}\n\ty.Run" + I + "(x)\n" +
           "\tfor i := 0; i < y.count; i++ {\n\t\tt.next.count++\n\t}\n\treturn New" + I + "()\n}\n\n" +
           "func New" + I + "() *Type" + I + " { return &Type" + I + "{} }\n";
}

std::string rustFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j);
    const std::string Q = std::to_string(j / 100);
    return "use crate::m" + Q + "::f" + J + "::Type" + J + ";\n\n" +
           "pub struct Type" + I + " {\n    pub next: Option<Box<Type" + J + ">>,\n    pub count: u32,\n}\n\n" +
           "impl Type" + I + " {\n    pub fn new() -> Self {\n        Type" + I + " { next: None, count: 0 }\n    }\n\n" +
           "    pub fn run" + I + "(&self, x: &Type" + J + ") -> u32 {\n" +
           "        let n = self.next.as_ref().unwrap();\n        n.run" + J + "(x);\n" +
           "        let y = Type" + I + "::new();\n        y.count + x.count\n    }\n}\n";
}

struct Figures {
    double medianMs = 0;
    double p99Ms = 0;
    std::size_t calls = 0;
    std::size_t answered = 0;  // calls with at least one definition row
};

Figures sweep(const std::string& packId) {
    registerGrammar(packId);
    const LanguagePack& pack = *LanguagePacks::pack(packId);
    const bool go = packId == "go";
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tolvan-compiled-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "go.mod") << "module corp/bench\n";
    std::mt19937 random(20240611);
    std::vector<std::pair<std::string, std::shared_ptr<SyntaxTree>>> files;
    BenchWorld world;
    for (int i = 0; i < kFiles; ++i) {
        const std::string folder = std::to_string(i / 100);
        const std::string path = go ? "pkg" + folder + "/file" + std::to_string(i) + ".go"
                                    : "src/m" + folder + "/f" + std::to_string(i) + ".rs";
        auto tree = SyntaxTree::parse(go ? goFile(i, random) : rustFile(i, random), pack);
        if (!tree) continue;
        tree->projectRoot = root.string();
        world.add(path, pack.references->facts(*tree, path));
        files.emplace_back(path, std::move(tree));
    }
    std::vector<double> millis;
    std::size_t answered = 0;
    for (const auto& [path, tree] : files) {
        std::vector<std::int64_t> offsets;
        tree->root().walk([&offsets](const SyntaxNode& n) {
            const std::string& type = n.type();
            if (type == "identifier" || type == "field_identifier" || type == "type_identifier")
                offsets.push_back(n.startByte());
            return true;
        });
        for (const std::int64_t offset : offsets) {
            const auto start = std::chrono::steady_clock::now();
            const auto resolution = pack.references->resolve(*tree, static_cast<std::size_t>(offset), path, world);
            std::vector<Definition> rows;
            if (resolution) rows = DefinitionEngine::definitions(*resolution, world, false);
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!rows.empty()) ++answered;
        }
    }
    std::filesystem::remove_all(root);
    std::sort(millis.begin(), millis.end());
    if (millis.empty()) return {};
    return {millis[millis.size() / 2], millis[std::min(millis.size() - 1, millis.size() * 99 / 100)], millis.size(),
            answered};
}

std::map<std::string, Figures> results;

void BM_Definitions(benchmark::State& state, const std::string& packId) {
    for (auto _ : state) results[packId] = sweep(packId);
    state.counters["median_ms"] = results[packId].medianMs;
    state.counters["p99_ms"] = results[packId].p99Ms;
}

BENCHMARK_CAPTURE(BM_Definitions, go, std::string("go"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Definitions, rust, std::string("rust"))->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        double worst = 0;
        for (const auto& [id, f] : results) {
            std::printf("%s: median %.3f ms, p99 %.3f ms over %zu go-to-definition calls, %zu answered (2000 files)\n",
                        id.c_str(), f.medianMs, f.p99Ms, f.calls, f.answered);
            worst = std::max(worst, f.p99Ms);
        }
        char line[160];
        std::snprintf(line, sizeof line, "p99 ms %.3f (worst language, 2000-file projects)", worst);
        return std::string(line);
    });
}
