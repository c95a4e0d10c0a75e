/*
 * Loads compiled grammars from shared objects and checks the two numbers kept for a grammar id:
 * how many grammars are loaded, and how many parsers exist, idle or lent. A load that fails must
 * throw the right kind of error and leave both numbers at zero. A loaded grammar starts with one
 * spare parser, makes another when none is idle, and gives its counts back when it is destroyed.
 */
#include "TolvanSymbols/grammar/Grammar.h"

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/GrammarCounts.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

std::filesystem::path fakeGrammar(int abi) {
    return std::filesystem::path(TOLVAN_FAKE_GRAMMARS) / ("fake-abi" + std::to_string(abi) + ".so");
}

TEST(GrammarLoad, ReadsTheAbiOfTheLoadedLanguageAndRefusesOthers) {
    const struct {
        int abi;
        const char* error;  // nullptr: loads
    } cases[] = {
        {12, "grammar abi 12, this runtime reads 13-15"},
        {13, nullptr},
        {16, "grammar abi 16, this runtime reads 13-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abi);
        // Each case has an id of its own, so a count left behind by one case cannot show up in the
        // next.
        const std::string id = "abi-case-" + std::to_string(c.abi);
        try {
            auto grammar = Grammar::load(id, "1", "fake", fakeGrammar(c.abi));
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(grammar->abi(), static_cast<std::uint32_t>(c.abi));
        } catch (const GrammarLoadError& error) {
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.error);
            EXPECT_EQ(error.kind(), GrammarLoadError::Kind::Abi);
        }
        EXPECT_EQ(GrammarCounts::of(id), GrammarCount{});  // gone again, failed or destroyed
    }
}

TEST(GrammarLoad, AnObjectWithoutTheLanguageOrNoObjectAtAllDoesNotLoad) {
    // The first case opens a real shared object that lacks the symbol, the second hands over C
    // source, which is no shared object; both must fail with the same kind.
    const struct {
        std::filesystem::path file;
        std::string symbol;
    } cases[] = {
        {testing::builtGrammarPath("go"), "no_such_language"},
        {std::filesystem::path(TOLVAN_FIXTURES) / "FakeGrammar.c", "fake"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            Grammar::load("bad-load", "1", c.symbol, c.file);
            ADD_FAILURE() << "loaded";
        } catch (const GrammarLoadError& error) {
            EXPECT_EQ(error.kind(), GrammarLoadError::Kind::Load);
            EXPECT_TRUE(std::string(error.what()).starts_with("the grammar does not load: ")) << error.what();
        }
        EXPECT_EQ(GrammarCounts::of("bad-load"), GrammarCount{});
    }
}

TEST(GrammarPool, CountsTheSpareParserAndEveryParserOutAtOnce) {
    const std::string id = "pool-counts";
    auto grammar = Grammar::load(id, "0.23.4", "go", testing::builtGrammarPath("go"));
    EXPECT_EQ(grammar->abi(), 14u);
    EXPECT_EQ(GrammarCounts::of(id), (GrammarCount{1, 1}));

    TSParser* first = grammar->lend();  // the spare one
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GrammarCounts::of(id), (GrammarCount{1, 1}));
    TSParser* second = grammar->lend();  // a new one while the first is out
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GrammarCounts::of(id), (GrammarCount{1, 2}));
    EXPECT_EQ(grammar->usage().lent, 2);

    grammar->giveBack(first);
    grammar->giveBack(second);
    EXPECT_EQ(grammar->usage().idle, 2u);
    EXPECT_EQ(grammar->usage().lent, 0);
    // The lend inside this check really takes a parser out; without the giveBack below, parkIdle
    // would find one idle parser instead of two.
    EXPECT_EQ(grammar->lend(), second);  // last given back, first lent again
    grammar->giveBack(second);
    EXPECT_EQ(GrammarCounts::of(id), (GrammarCount{1, 2}));

    // Parking drops both idle parsers but keeps the grammar loaded, so the counts go from {1, 2}
    // to {1, 0}.
    EXPECT_EQ(grammar->parkIdle(), 2);
    EXPECT_EQ(GrammarCounts::of(id), (GrammarCount{1, 0}));
    // Counts add up by id: a second grammar under the same id brings its own spare parser, which
    // makes 2 grammars and 0 + 1 parsers.
    auto sameId = Grammar::load(id, "0.23.4", "go", testing::builtGrammarPath("go"));
    EXPECT_EQ(GrammarCounts::of(id), (GrammarCount{2, 1}));
    grammar.reset();
    sameId.reset();
    EXPECT_EQ(GrammarCounts::of(id), GrammarCount{});
}

}  // namespace
}  // namespace tolvan
