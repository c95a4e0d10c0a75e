/*
 * Checks what a language pack's queries and tables become when compiled against a real grammar.
 * One part runs over the grammar packs as they ship: their joined queries must compile, and the
 * node types and fields in their tables must be known to the grammar. The rest uses small inputs
 * of its own: capture names for the role mapping, and copies of the Go pack with a replaced query
 * for pattern filtering and compile errors. Grammars are loaded straight from their built files,
 * so no registration is needed first.
 */
#include "TolvanSymbols/syntax/CompiledPack.h"

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// Every node type and field the declaration tables name must exist in the
// pinned grammar: a name the grammar lacks silently never matches.
std::vector<std::string> unknownNames(const LanguagePack& pack, const TSLanguage* language) {
    // Collects all misses instead of stopping at the first, so one run shows everything that is
    // wrong with a pack.
    std::vector<std::string> unknown;
    auto checkType = [&](const std::string& type) {
        // The last argument asks for named nodes, so a keyword token spelled like the type does
        // not count as a match. Zero is the library's answer for an unknown name.
        if (ts_language_symbol_for_name(language, type.data(), static_cast<std::uint32_t>(type.size()), true) == 0)
            unknown.push_back("node " + type);
    };
    auto checkField = [&](const std::string& field) {
        // An empty field means the row names none, so it is skipped. Real field ids start at 1,
        // which leaves 0 to mean unknown.
        if (!field.empty() &&
            ts_language_field_id_for_name(language, field.data(), static_cast<std::uint32_t>(field.size())) == 0)
            unknown.push_back("field " + field);
    };
    for (const auto& [type, kind] : pack.kinds) checkType(type);
    // The variant field belongs to the pack, not the row, so a wrong one is reported once for each
    // row: two variant rows give two "field" entries.
    for (const auto& [type, variants] : pack.variants) {
        checkType(type);
        checkField(pack.variantField);
    }
    for (const auto& [type, field] : pack.containers) checkType(type), checkField(field);
    for (const auto& [type, field] : pack.receivers) checkType(type), checkField(field);
    for (const auto& type : pack.functions) checkType(type);
    for (const auto& type : pack.heritage) checkType(type);
    return unknown;
}

TEST(CompiledPack, EveryGrammarPackCompilesItsQueriesAndKnowsItsTables) {
    for (const LanguagePack& pack : LanguagePacks::all()) {
        // Packs from other sources have no grammar to compile a query against.
        if (pack.source != PackSource::Grammar) continue;
        SCOPED_TRACE(pack.id);
        EXPECT_FALSE(pack.tagsQuery.empty());
        auto grammar = Grammar::load(pack.id, "test", pack.id, testing::builtGrammarPath(pack.id));
        std::uint32_t offset = 0;
        TSQueryError error = TSQueryErrorNone;
        // The line feed keeps the two queries apart: a comment on the last line of the first would
        // otherwise swallow the start of the second. Error offsets count in this joined text.
        const std::string source = pack.tagsQuery + "\n" + pack.extraQuery.value_or("");
        TSQuery* query = ts_query_new(grammar->language(), source.data(), static_cast<std::uint32_t>(source.size()),
                                      &offset, &error);
        // EXPECT rather than ASSERT, so the tables are still checked when the query fails. The
        // message shows up to 80 bytes of the query from where the error was found.
        EXPECT_NE(query, nullptr) << "query error " << error << " at: " << source.substr(offset, 80);
        // ts_query_new hands ownership to the caller, so the query is freed here.
        if (query != nullptr) ts_query_delete(query);
        std::vector<std::string> unknown = unknownNames(pack, grammar->language());
        // The shared script table's one JavaScript-only row.
        if (pack.id == "typescript" || pack.id == "tsx") std::erase(unknown, "node field_definition");
        EXPECT_EQ(unknown, std::vector<std::string>{});
    }
}

TEST(CompiledPack, CaptureNamesGiveRoles) {
    using R = CompiledPack::RoleKind;
    // The prefix must be "definition." with something after it: a bare "definition" is Other, and
    // so is "name.definition". A trait is a definition without a kind of its own, and a trailing
    // ".kept" sets the last flag.
    const struct {
        const char* name;
        CompiledPack::Role role;
    } cases[] = {
        {"definition.function.kept", {R::Definition, SymbolKind::Function, true}},
        {"definition.struct", {R::Definition, SymbolKind::Class, false}},
        {"definition.trait", {R::Definition, std::nullopt, false}},
        {"definition.macro", {R::Definition, SymbolKind::Function, false}},
        {"definition", {R::Other, std::nullopt, false}},
        {"name.definition", {R::Other, std::nullopt, false}},
        {"name", {R::Name, std::nullopt, false}},
        {"reference.call", {R::Other, std::nullopt, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompiledPack::roleOf(c.name), c.role);
    }
}

LanguagePack goPackWith(const std::string& id, const std::string& query) {
    // A copy, so the shared Go pack stays unchanged; its tables are kept and just the id and the
    // queries differ.
    LanguagePack pack = *LanguagePacks::pack("go");
    pack.id = id;
    pack.tagsQuery = query;
    pack.extraQuery.reset();
    return pack;
}

TEST(CompiledPack, KeepsOnlyDefinitionPatternsAndTheSupportedPredicates) {
    auto grammar = Grammar::load("go-predicates", "test", "go", testing::builtGrammarPath("go"));
    const LanguagePack pack = goPackWith("go-predicates",
                                         "(call_expression function: (identifier) @name) @reference.call\n"
                                         "((function_declaration name: (identifier) @name) @definition.function"
                                         " (#eq? @name \"main\"))\n"
                                         "((function_declaration name: (identifier) @name) @definition.function"
                                         " (#not-eq? @name \"self\") (#eq? @name \"a\" \"b\") (#match? @name \"x\"))\n"
                                         "((function_declaration name: (identifier) @name) @definition.function"
                                         " (#any-of? @name \"a\" \"b\"))\n");
    const auto compiled = CompiledPack::build(pack, grammar);
    ASSERT_NE(compiled, nullptr);
    const auto& predicates = compiled->predicates();
    // The list is indexed by pattern. The first pattern, a reference, still has its empty slot, so
    // the three definitions stay at 1, 2 and 3.
    ASSERT_EQ(predicates.size(), 4u);
    EXPECT_TRUE(predicates[0].empty());
    ASSERT_EQ(predicates[1].size(), 1u);
    EXPECT_EQ(predicates[1][0].values, std::vector<std::string>{"main"});
    ASSERT_EQ(predicates[2].size(), 1u);  // eq? with two values and match? are ignored
    EXPECT_TRUE(predicates[2][0].negated);
    // One any-of? gives a single entry holding both values in the order written, where the eq? of
    // pattern 1 gives an entry with one value.
    ASSERT_EQ(predicates[3].size(), 1u);
    EXPECT_EQ(predicates[3][0].values, (std::vector<std::string>{"a", "b"}));
}

TEST(CompiledPack, AQueryThatDoesNotCompileGivesNoCompiledPack) {
    auto grammar = Grammar::load("go-broken", "test", "go", testing::builtGrammarPath("go"));
    EXPECT_EQ(CompiledPack::build(goPackWith("go-broken", "(no_such_node) @definition.class"), grammar), nullptr);
    // An empty query is valid and gives a pack with no patterns, which sets it apart from the null
    // result of a query that fails to compile.
    const auto empty = CompiledPack::build(goPackWith("go-empty", ""), grammar);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ts_query_pattern_count(empty->query()), 0u);
}

}  // namespace
}  // namespace tolvan
