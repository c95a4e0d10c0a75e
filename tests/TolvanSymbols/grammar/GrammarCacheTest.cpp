#include "TolvanSymbols/grammar/GrammarCache.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/grammar/GrammarCounts.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/support/MovedClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

// Grammar counts are per id and process-wide: every test names its grammars
// with ids of its own. They all share go's grammar object.
std::shared_ptr<Grammar> loadGo(const std::string& id) {
    const GrammarFile file = testing::builtGrammarFile("go");
    return Grammar::load(id, file.version, file.symbol, file.path);
}

// Lends a parser and gives it back, so the grammar's last use is later than
// `after`; the clock is read again until it has moved.
ContinuousInstant touch(Grammar& grammar, ContinuousInstant after = {}) {
    do grammar.giveBack(grammar.lend());
    while (grammar.usage().used <= after);
    return grammar.usage().used;
}

std::vector<std::string> loadedIds(const GrammarCache& cache, const std::vector<std::string>& ids) {
    std::vector<std::string> loaded;
    for (const auto& id : ids)
        if (cache.isLoaded(id)) loaded.push_back(id);
    return loaded;
}

TEST(GrammarCacheSweep, KeepsTheMostRecentlyUsedAndEvictsTheRestOrAnythingTenMinutesIdle) {
    // Nine grammars, used in an order that is not their load order: g5 longest ago, g6 last.
    const std::vector<std::string> ids = {"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9"};
    std::map<std::string, std::shared_ptr<Grammar>> grammars;
    for (const auto& id : ids) grammars[id] = loadGo("keep-" + id);
    ContinuousInstant last{};
    for (const char* id : {"g5", "g2", "g9", "g1", "g3", "g8", "g4", "g7", "g6"}) last = touch(*grammars[id], last);

    const struct {
        const char* name;
        std::size_t keep;
        ContinuousClock::duration sinceLastUse;  // of the most recently used
        std::vector<std::string> evicted;
    } cases[] = {
        {"keep 8", 8, seconds(1), {"keep-g5"}},
        {"keep 3", 3, seconds(1), {"keep-g1", "keep-g2", "keep-g3", "keep-g5", "keep-g8", "keep-g9"}},
        {"keep 9", 9, seconds(1), {}},
        {"keep 0",
         0,
         seconds(1),
         {"keep-g1", "keep-g2", "keep-g3", "keep-g4", "keep-g5", "keep-g6", "keep-g7", "keep-g8", "keep-g9"}},
        {"all ten minutes idle, keep 9",
         9,
         seconds(600),
         {"keep-g1", "keep-g2", "keep-g3", "keep-g4", "keep-g5", "keep-g6", "keep-g7", "keep-g8", "keep-g9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GrammarCache cache;
        for (const auto& [id, grammar] : grammars) cache.install(grammar, testing::builtGrammarFile("go"));
        const GrammarSweep swept = cache.sweep(last + c.sinceLastUse, c.keep);
        EXPECT_EQ(swept.evicted, c.evicted);
        for (const auto& [id, grammar] : grammars)
            EXPECT_EQ(cache.isLoaded(grammar->id()),
                      std::find(c.evicted.begin(), c.evicted.end(), grammar->id()) == c.evicted.end())
                << grammar->id();
    }
}

TEST(GrammarCacheSweep, IdleParsersGoAfterAMinuteAndTheGrammarAfterTenWhateverTheKeep) {
    const struct {
        ContinuousClock::duration sinceUse;
        std::int64_t parked;
        bool evicted;
    } cases[] = {
        {seconds(59), 0, false},
        {seconds(60), 2, false},
        {seconds(599), 2, false},
        {seconds(600), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<seconds>(c.sinceUse).count());
        const std::string id = "park-go";
        GrammarCache cache;
        {
            auto grammar = loadGo(id);
            TSParser* spare = grammar->lend();
            TSParser* made = grammar->lend();
            grammar->giveBack(spare);
            grammar->giveBack(made);
            cache.install(grammar, testing::builtGrammarFile("go"));
        }
        ASSERT_EQ(GrammarCounts::of(id), (GrammarCount{1, 2}));
        const ContinuousInstant used = cache.grammar(id)->usage().used;

        const GrammarSweep swept = cache.sweep(used + c.sinceUse, GrammarCache::kKeepLoaded);
        EXPECT_EQ(swept.parked, c.parked);
        EXPECT_EQ(swept.evicted, c.evicted ? std::vector<std::string>{id} : std::vector<std::string>{});
        EXPECT_EQ(cache.isLoaded(id), !c.evicted);
        // An evicted grammar nobody holds is unloaded with its parsers.
        const GrammarCount left = c.evicted ? GrammarCount{} : GrammarCount{1, 2 - c.parked};
        EXPECT_EQ(GrammarCounts::of(id), left);
    }
}

TEST(GrammarCacheSweep, AParserOutASparedIdOrNoFileKeepTheGrammarButNotItsIdleParsers) {
    const struct {
        const char* name;
        bool parserOut;
        bool spared;
        bool withFile;
    } cases[] = {
        {"a parser out", true, false, true},
        {"the spared id", false, true, true},
        {"no file to load it from again", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "stay-go";
        GrammarCache cache;
        auto grammar = loadGo(id);
        TSParser* out = grammar->lend();
        grammar->giveBack(grammar->lend());  // one idle parser besides
        if (!c.parserOut) grammar->giveBack(out);
        cache.install(grammar, c.withFile ? std::optional(testing::builtGrammarFile("go")) : std::nullopt);

        const auto spare = c.spared ? std::optional<std::string>(id) : std::nullopt;
        const GrammarSweep swept = cache.sweep(grammar->usage().used + hours(5), 0, spare);
        EXPECT_EQ(swept.evicted, std::vector<std::string>{});
        EXPECT_EQ(swept.parked, c.parserOut ? 1 : 2);
        EXPECT_TRUE(cache.isLoaded(id));
        if (c.parserOut) grammar->giveBack(out);
    }
}

TEST(GrammarCacheLoad, ANinthLoadEvictsTheLeastRecentlyUsedOfTheOthersAndSparesItself) {
    GrammarCache cache;
    std::vector<std::string> ids;
    for (int i = 1; i <= 9; ++i) {
        ids.push_back("ninth-g" + std::to_string(i));
        cache.registerFile(ids.back(), testing::builtGrammarFile("go"));
    }
    ContinuousInstant last{};
    for (int i = 0; i < 8; ++i) last = touch(*cache.grammar(ids[i]), last);
    // g1 is used again, so g2 is now the one used longest ago.
    touch(*cache.grammar(ids[0]), last);
    EXPECT_EQ(loadedIds(cache, ids).size(), 8u);

    ASSERT_NE(cache.grammar(ids[8]), nullptr);
    EXPECT_FALSE(cache.isLoaded("ninth-g2"));
    EXPECT_TRUE(cache.isAvailable("ninth-g2"));  // back to its file, loadable again
    EXPECT_EQ(loadedIds(cache, ids).size(), 8u);
    EXPECT_TRUE(cache.isLoaded("ninth-g9"));
}

TEST(GrammarCache, FreeMemoryEvictsEveryGrammarNotInUseAndParksEveryIdleParser) {
    GrammarCache cache;
    std::vector<std::shared_ptr<Grammar>> held;
    for (const char* id : {"free-c", "free-b", "free-a"}) {
        auto grammar = loadGo(id);
        grammar->giveBack(grammar->lend());  // the spare parser, now idle
        cache.install(grammar, testing::builtGrammarFile("go"));
        held.push_back(grammar);
    }
    TSParser* out = held[0]->lend();  // free-c has its parser out

    const GrammarSweep freed = cache.freeMemory();
    EXPECT_EQ(freed.evicted, (std::vector<std::string>{"free-a", "free-b"}));
    EXPECT_EQ(freed.parked, 2);  // free-c's only parser is the one out
    EXPECT_TRUE(cache.isLoaded("free-c"));
    held[0]->giveBack(out);
    EXPECT_EQ(cache.freeMemory(), (GrammarSweep{{"free-c"}, 1}));
}

TEST(GrammarCache, AnEvictedGrammarStillHeldComesBackWithoutItsFile) {
    testing::TempDir dir;
    GrammarFile file = testing::builtGrammarFile("go");
    const std::filesystem::path copy = dir / "grammar.so";
    std::filesystem::copy_file(file.path, copy);
    file.path = copy;
    GrammarCache cache;
    cache.registerFile("held-go", file);
    std::shared_ptr<Grammar> tree = cache.grammar("held-go");  // what a syntax tree keeps
    ASSERT_NE(tree, nullptr);

    EXPECT_EQ(cache.sweep(tree->usage().used + seconds(600), GrammarCache::kKeepLoaded).evicted,
              std::vector<std::string>{"held-go"});
    EXPECT_FALSE(cache.isLoaded("held-go"));
    std::filesystem::remove(copy);
    EXPECT_EQ(cache.grammar("held-go"), tree);
    EXPECT_TRUE(cache.isLoaded("held-go"));

    // Once nobody holds it, the next load needs the file.
    cache.sweep(tree->usage().used + seconds(600), GrammarCache::kKeepLoaded);
    tree.reset();
    EXPECT_EQ(cache.grammar("held-go"), nullptr);
    EXPECT_EQ(cache.failure("held-go"), "the grammar does not load: cannot read " + copy.string());
}

TEST(GrammarCache, AFileThatDoesNotLoadFailsOnceUntilItIsRegisteredAgain) {
    testing::TempDir dir;
    const GrammarFile go = testing::builtGrammarFile("go");
    const std::string bytes = *readFileIfExists(go.path, 64 << 20);
    std::string changed = bytes;
    changed[changed.size() / 2] ^= 0x01;
    const std::filesystem::path path = dir / "grammar.so";
    const struct {
        const char* name;
        std::optional<std::string> bytes;  // none: no file
        std::string failure;
    } cases[] = {
        {"no file", std::nullopt, "the grammar does not load: cannot read " + path.string()},
        {"a changed file", changed, "the grammar does not load: " + path.string() + " is not the pinned grammar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.bytes) writeFileAtomically(path, *c.bytes);
        GrammarFile file = go;
        file.path = path;
        file.version = "9.9";
        GrammarCache cache;
        cache.registerFile("fail-go", file);
        EXPECT_TRUE(cache.isAvailable("fail-go"));
        EXPECT_EQ(cache.version("fail-go"), "9.9");
        EXPECT_EQ(cache.stats(), std::vector<GrammarMemory>{});  // registered, not loaded

        EXPECT_EQ(cache.grammar("fail-go"), nullptr);
        EXPECT_EQ(cache.failure("fail-go"), c.failure);
        EXPECT_FALSE(cache.isAvailable("fail-go"));
        EXPECT_EQ(cache.version("fail-go"), std::nullopt);
        // The good file in place is not tried until the pack is registered again.
        writeFileAtomically(path, bytes);
        EXPECT_EQ(cache.grammar("fail-go"), nullptr);
        cache.registerFile("fail-go", file);
        EXPECT_NE(cache.grammar("fail-go"), nullptr);
    }
}

TEST(GrammarCache, StatsCountEveryLiveGrammarOfAnIdAndANewVersionDropsTheCompiledPack) {
    LanguagePack pack = *LanguagePacks::pack("go");
    pack.id = "stats-go";
    GrammarCache cache;
    cache.registerFile("stats-go", testing::builtGrammarFile("go"));
    cache.registerFile("stats-b", testing::builtGrammarFile("go"));
    std::shared_ptr<const CompiledPack> compiled = CompiledPack::compiled(pack, cache);
    ASSERT_NE(compiled, nullptr);
    const std::weak_ptr<const CompiledPack> cached = compiled;
    compiled.reset();  // the compiled-pack cache holds it now
    std::shared_ptr<Grammar> old = cache.grammar("stats-go");
    EXPECT_EQ(cache.stats(), (std::vector<GrammarMemory>{{"stats-go", 1}}));
    ASSERT_NE(cache.grammar("stats-b"), nullptr);
    EXPECT_EQ(cache.stats(), (std::vector<GrammarMemory>{{"stats-b", 1}, {"stats-go", 1}}));

    // A new version replaces the loaded one and the pack compiled for the old;
    // the old grammar lives on in what holds it and counts under the id.
    cache.install(loadGo("stats-go"), testing::builtGrammarFile("go"));
    EXPECT_TRUE(cached.expired());
    EXPECT_NE(cache.grammar("stats-go"), old);
    EXPECT_EQ(cache.stats(), (std::vector<GrammarMemory>{{"stats-b", 1}, {"stats-go", 2}}));
    old.reset();
    EXPECT_EQ(cache.stats(), (std::vector<GrammarMemory>{{"stats-b", 1}, {"stats-go", 1}}));
    cache.remove("stats-go");
}

TEST(GrammarCacheSweeper, StopsAfterASweepLeavesNothingLoadedAndALoadStartsItAgain) {
    testing::MovedClock clock;
    GrammarCache cache(
        true, [&clock] { return clock.now(); }, std::chrono::milliseconds(1));
    cache.registerFile("sweeper-go", testing::builtGrammarFile("go"));
    std::shared_ptr<Grammar> held = cache.grammar("sweeper-go");
    EXPECT_TRUE(cache.sweeperRunning());  // a grammar used just now keeps it running

    clock.moveOn(seconds(600));
    cache.awaitSweeperStop();
    EXPECT_FALSE(cache.isLoaded("sweeper-go"));

    // Taking an evicted grammar back is no load: the sweeper stays stopped.
    EXPECT_EQ(cache.grammar("sweeper-go"), held);
    EXPECT_FALSE(cache.sweeperRunning());
    held.reset();

    // A load from the file starts it again; a removal leaves it nothing to keep.
    clock.moveBack();
    cache.registerFile("sweeper-go", testing::builtGrammarFile("go"));
    ASSERT_NE(cache.grammar("sweeper-go"), nullptr);
    EXPECT_TRUE(cache.sweeperRunning());
    cache.remove("sweeper-go");
    cache.awaitSweeperStop();
    // So does an install of a loaded grammar.
    cache.install(loadGo("sweeper-go"), std::nullopt);
    EXPECT_TRUE(cache.sweeperRunning());
}

}  // namespace
}  // namespace tolvan
