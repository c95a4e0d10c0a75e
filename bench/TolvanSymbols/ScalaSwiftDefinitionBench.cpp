// Go to definition over every identifier of a generated 2,000-file project,
// once for Swift and once for Scala: each file parsed, its facts stated, and
// then every identifier and type name resolved and turned into definition
// rows against a world over all the facts. Prints the median and 99th
// percentile per call for each language; the last line is the worst 99th
// percentile.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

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

// Swift: one type per file in 20 modules, with an extension of another
// file's type, a property typed by a constructor, locals and closures.
std::string swiftFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "import Module" + std::to_string(j / 100) + "\n\n" +
           "class Type" + I + ": Type" + J + " {\n" +
           "    var helper = Type" + K + "()\n" +
           "    static let shared: Type" + I + " = Type" + I + "()\n" +
           "    func run" + I + "(other: Type" + J + ") -> Type" + K + " {\n" +
           "        other.run" + J + "(other: other)\n" +
           "        helper.run" + K + "(other: helper)\n" +
           "        if let found = Type" + I + ".shared.helper as Type" + K + "? {\n" +
           "            found.run" + K + "(other: found)\n        }\n" +
           "        let block = { [weak self] (t: Type" + K + ") in t.run" + K + "(other: t) }\n" +
           "        return helper\n    }\n}\n\n" +
           "extension Type" + J + " {\n    func extra" + I + "() { run" + J + "(other: self) }\n}\n";
}

// Scala: one class and companion per file in 20 packages, with imports,
// a trait, an extension, givens and locals.
std::string scalaFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "package pkg" + std::to_string(i / 100) + "\n\n" +
           "import pkg" + std::to_string(j / 100) + ".Type" + J + "\n" +
           "import pkg" + std::to_string(k / 100) + "._\n\n" +
           "class Type" + I + "(val helper: Type" + K + ") extends Type" + J + " {\n" +
           "  def run" + I + "(other: Type" + J + "): Type" + K + " = {\n" +
           "    other.run" + J + "(other)\n" +
           "    helper.run" + K + "(helper)\n" +
           "    val made = new Type" + K + "(helper.helper)\n" +
           "    made.run" + K + "(made)\n" +
           "    Type" + I + ".create().run" + I + "(other)\n" +
           "    helper\n  }\n}\n\n" +
           "object Type" + I + " {\n  def create(): Type" + I + " = new Type" + I + "(null)\n}\n\n" +
           "extension (t: Type" + J + ") def extra" + I + ": Int = 1\n" +
           "given default" + I + ": Type" + I + " = Type" + I + ".create()\n";
}

struct Figures {
    double medianMs = 0;
    double p99Ms = 0;
    std::size_t calls = 0;
    std::size_t answered = 0;  // calls that gave at least one definition
};

Figures sweep(const std::string& packId) {
    registerGrammar(packId);
    const LanguagePack& pack = *LanguagePacks::pack(packId);
    std::mt19937 random(20240611);
    std::vector<std::pair<std::string, std::shared_ptr<SyntaxTree>>> files;
    BenchWorld world;
    const bool swift = packId == "swift";
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = swift ? "Sources/Module" + std::to_string(i / 100) + "/Type" + std::to_string(i) + ".swift"
                                       : "src/pkg" + std::to_string(i / 100) + "/Type" + std::to_string(i) + ".scala";
        auto tree = SyntaxTree::parse(swift ? swiftFile(i, random) : scalaFile(i, random), pack);
        if (!tree) continue;
        world.add(path, pack.references->facts(*tree, path));
        files.emplace_back(path, std::move(tree));
    }
    std::vector<double> millis;
    std::size_t answered = 0;
    for (const auto& [path, tree] : files) {
        std::vector<std::int64_t> offsets;
        tree->root().walk([&offsets](const SyntaxNode& n) {
            const std::string& type = n.type();
            if (type == "identifier" || type == "simple_identifier" || type == "type_identifier")
                offsets.push_back(n.startByte());
            return true;
        });
        for (const std::int64_t offset : offsets) {
            const auto start = std::chrono::steady_clock::now();
            const auto resolution = pack.references->resolve(*tree, static_cast<std::size_t>(offset), path, world);
            std::vector<Definition> rows;
            if (resolution) rows = DefinitionEngine::definitions(*resolution, world, false);
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            answered += rows.empty() ? 0 : 1;
        }
    }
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

BENCHMARK_CAPTURE(BM_Definitions, swift, std::string("swift"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Definitions, scala, std::string("scala"))->Iterations(1)->Unit(benchmark::kMillisecond);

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
