// Go to definition over every identifier of a generated 2,000-file Lua
// project: each file parsed and its facts stated, then every identifier
// resolved and turned into definition rows against a world over all the
// facts. Files require each other, declare classes with annotation comments
// and extend, and call methods with ":". Prints the median and 99th
// percentile per call; the last line is the 99th percentile.

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// A root's declarations by lower-cased name, as the symbol table keeps them.
class LuaBenchWorld final : public SymbolWorld {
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

std::string luaFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    const std::string C = "Class" + I;
    return "local Base = require('pkg" + std::to_string(j / 100) + ".mod" + J + "')\n" +
           "local util = require('pkg" + std::to_string(k / 100) + ".mod" + K + "')\n\n" +
           "---@class " + C + " : Class" + J + "\n---@field helper Class" + J + "\n" +
           "local " + C + " = Base:extend()\n\n" +
           "function " + C + ".new(x)\n  local self = setmetatable({}, { __index = " + C + " })\n" +
           "  self.value = x\n  return self\nend\n\n" +
           "---@return " + C + "\nfunction " + C + ":run" + I + "(other)\n  other:run" + J + "(self)\n" +
           "  self.helper:run" + J + "(nil)\n  local y = util.new(1)\n  y:run" + K + "(self)\n  return self\nend\n\n" +
           "---@param c " + C + "\nlocal function make" + I + "(c)\n  c:run" + I + "(nil)\n  return " + C +
           ".new(c.value)\nend\n\nreturn " + C + "\n";
}

struct LuaFigures {
    double medianMs = 0;
    double p99Ms = 0;
    std::size_t calls = 0;
};

LuaFigures luaFigures;

LuaFigures sweepLua() {
    if (const PackManifestEntry* e = PackManifest::entry("lua"); e && e->url && e->url->starts_with("file://"))
        GrammarCache::shared().registerFile(
            "lua", GrammarFile{e->url->substr(7), e->version, e->symbol.value_or("lua"), e->sha256.value_or(""), e->size});
    const LanguagePack& pack = *LanguagePacks::pack("lua");
    std::mt19937 random(20240611);
    std::vector<std::pair<std::string, std::shared_ptr<SyntaxTree>>> files;
    LuaBenchWorld world;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = "pkg" + std::to_string(i / 100) + "/mod" + std::to_string(i) + ".lua";
        auto tree = SyntaxTree::parse(luaFile(i, random), pack);
        if (!tree) continue;
        world.add(path, pack.references->facts(*tree, path));
        files.emplace_back(path, std::move(tree));
    }
    std::vector<double> millis;
    for (const auto& [path, tree] : files) {
        std::vector<std::int64_t> offsets;
        tree->root().walk([&offsets](const SyntaxNode& n) {
            if (n.type() == "identifier") offsets.push_back(n.startByte());
            return true;
        });
        for (const std::int64_t offset : offsets) {
            const auto start = std::chrono::steady_clock::now();
            const auto resolution = pack.references->resolve(*tree, static_cast<std::size_t>(offset), path, world);
            if (resolution) benchmark::DoNotOptimize(DefinitionEngine::definitions(*resolution, world, false));
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(millis.begin(), millis.end());
    if (millis.empty()) return {};
    return {millis[millis.size() / 2], millis[std::min(millis.size() - 1, millis.size() * 99 / 100)], millis.size()};
}

void BM_LuaDefinitions(benchmark::State& state) {
    for (auto _ : state) luaFigures = sweepLua();
    state.counters["median_ms"] = luaFigures.medianMs;
    state.counters["p99_ms"] = luaFigures.p99Ms;
}

BENCHMARK(BM_LuaDefinitions)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        std::printf("lua: median %.3f ms, p99 %.3f ms over %zu go-to-definition calls (2000 files)\n",
                    luaFigures.medianMs, luaFigures.p99Ms, luaFigures.calls);
        char line[160];
        std::snprintf(line, sizeof line, "p99 ms %.3f (lua, 2000-file project)", luaFigures.p99Ms);
        return std::string(line);
    });
}
