// Go to definition over every name of a generated 2,000-file project, once
// for Zig and once for Elixir: each file parsed, its facts stated, and then
// every identifier (and, in Elixir, every alias, atom and keyword) resolved
// and turned into definition rows against a world over all the facts.
// Prints the median and 99th percentile per call for each language; the
// last line is the worst 99th percentile.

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
class CompiledBenchWorld final : public SymbolWorld {
public:
    void add(const std::string& path, const FileFacts& facts) {
        paths_.push_back(path);
        for (const TypeFacts& t : facts.types) byName_[lowercased(t.name)].push_back({path, t});
        for (const Registration& r : facts.registrations) registrations_[Registration::key(r.name)].push_back({path, r});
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
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind,
                                                                    std::string_view name) const override {
        const auto it = registrations_.find(Registration::key(name));
        return it == registrations_.end() ? std::vector<std::pair<std::string, Registration>>{} : it->second;
    }

private:
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::vector<DeclaredType>> byName_;
    std::unordered_map<std::string, std::vector<std::pair<std::string, Registration>>> registrations_;
};

std::string zigFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j);
    return "const std = @import(\"std\");\n"
           "const other = @import(\"../pkg" + std::to_string(j / 100) + "/mod" + J + ".zig\");\n\n"
           "pub const Thing" + I + " = struct {\n    value: u32,\n    next: ?*other.Thing" + J + ",\n\n"
           "    pub fn get" + I + "(self: *Thing" + I + ") u32 {\n        return self.value;\n    }\n\n"
           "    pub fn hop" + I + "(self: *Thing" + I + ") void {\n"
           "        if (self.next) |n| {\n            _ = n.get" + J + "();\n        }\n    }\n};\n\n"
           "pub fn make" + I + "() Thing" + I + " {\n    return .{ .value = 1, .next = null };\n}\n\n"
           "pub fn use" + I + "() void {\n    var t = make" + I + "();\n    _ = t.get" + I + "();\n"
           "    const o = other.make" + J + "();\n    _ = o.value;\n    t.hop" + I + "();\n}\n";
}

std::string elixirFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "defmodule App.Mod" + I + " do\n  alias App.Mod" + J + "\n"
           "  import App.Mod" + K + ", only: [helper" + K + ": 1]\n"
           "  defstruct [:name, :next]\n  @type t :: %__MODULE__{}\n\n"
           "  @spec load" + I + "(term) :: t()\n  def load" + I + "(id), do: %__MODULE__{name: id}\n\n"
           "  def run" + I + "(id) do\n    item = load" + I + "(id)\n    item.name\n"
           "    other = Mod" + J + ".load" + J + "(id)\n    other.next\n    helper" + K + "(id)\n"
           "    id |> Mod" + J + ".run" + J + "()\n    %Mod" + J + "{name: id}\n  end\n\n"
           "  def helper" + I + "(x), do: x\nend\n";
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
    const bool zig = packId == "zig";
    std::mt19937 random(20240611);
    std::vector<std::pair<std::string, std::shared_ptr<SyntaxTree>>> files;
    CompiledBenchWorld world;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = zig ? "src/pkg" + std::to_string(i / 100) + "/mod" + std::to_string(i) + ".zig"
                                     : "lib/app/mod" + std::to_string(i) + ".ex";
        auto tree = SyntaxTree::parse(zig ? zigFile(i, random) : elixirFile(i, random), pack);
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
            if (type == "identifier" || type == "alias" || type == "atom" || type == "keyword")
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

BENCHMARK_CAPTURE(BM_Definitions, zig, std::string("zig"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Definitions, elixir, std::string("elixir"))->Iterations(1)->Unit(benchmark::kMillisecond);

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
