/*
 * Checks the search that SymbolTable offers as its own method, on small tables filled through
 * update. One test fixes the ranking by score, kind, path and line, and the other shows that a
 * name whose symbols were replaced gives no hits.
 */
#include "TolvanSymbols/index/SymbolTable.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

SourceSymbol symbolOf(std::string name, SymbolKind kind, std::int64_t line) {
    return {std::move(name), kind, line, 0, std::nullopt, "sig", std::nullopt};
}

TEST(SymbolTableSearch, TiesAreTakenWholeThenOrderedByKindPathLine) {
    SymbolTable table;
    table.update("b.toy", SymbolFile{0, 0, {symbolOf("parse", SymbolKind::Method, 4), symbolOf("Parse", SymbolKind::Class, 9)}, {}, ""});
    table.update("a.toy", SymbolFile{0, 0, {symbolOf("Parse", SymbolKind::Class, 20), symbolOf("parser", SymbolKind::Function, 1)}, {}, ""});

    // One name key "parse" holds three symbols; limit 1 keeps the best of them.
    auto hits = table.search("parse", 1, "web");
    ASSERT_EQ(hits.size(), 1u);
    // Both classes score alike, so the smaller path wins although its line, 20, is the larger.
    EXPECT_EQ(hits[0].path, "a.toy");
    EXPECT_EQ(hits[0].kind, SymbolKind::Class);
    EXPECT_EQ(hits[0].root, "web");

    hits = table.search("PARSE", 10, "web");
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{hits[0].path, hits[1].path, hits[2].path, hits[3].path}),
              (std::vector<std::string>{"a.toy", "b.toy", "b.toy", "a.toy"}));
    EXPECT_EQ(hits[2].kind, SymbolKind::Method);
    EXPECT_EQ(hits[3].name, "parser");  // a longer name scores lower

    EXPECT_TRUE(table.search("", 10, "web").empty());
    EXPECT_TRUE(table.search("parse", 0, "web").empty());
}

TEST(SymbolTableSearch, DeadNamesNeverAnswer) {
    SymbolTable table;
    table.update("a.toy", SymbolFile{0, 0, {symbolOf("gone", SymbolKind::Function, 1)}, {}, ""});
    table.update("a.toy", SymbolFile{0, 0, {symbolOf("other", SymbolKind::Function, 1)}, {}, ""});
    // Confirms that the key of "gone" is still counted as dead when the search runs.
    ASSERT_EQ(table.deadKeys, 1);
    EXPECT_TRUE(table.search("gone", 10, "r").empty());
}

}  // namespace
}  // namespace tolvan
