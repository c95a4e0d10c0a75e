#include "TolvanSymbols/lang/typescript/TSWorldMemo.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

// A world of listed types that counts what it is asked.
class CountingWorld final : public SymbolWorld {
public:
    std::vector<DeclaredType> all;
    std::optional<std::int64_t> stampValue = 1;
    mutable int typeReads = 0;

    std::vector<DeclaredType> types(std::string_view name) const override {
        ++typeReads;
        std::vector<DeclaredType> found;
        for (const DeclaredType& d : all)
            if (d.facts.name == name) found.push_back(d);
        return found;
    }
    std::vector<std::string> pathsMatching(const TypeRef&) const override { return {}; }
    std::vector<std::string> pathsNamed(std::string_view) const override { return {}; }
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind, std::string_view) const override {
        return {};
    }
    std::optional<std::int64_t> stamp() const override { return stampValue; }
};

DeclaredType declared(std::string path, std::string name, std::string module, std::int64_t line) {
    TypeFacts facts;
    facts.name = std::move(name);
    facts.module = std::move(module);
    facts.line = line;
    return DeclaredType{std::move(path), std::move(facts)};
}

std::vector<std::string> placesOf(const std::vector<DeclaredType>& found) {
    std::vector<std::string> places;
    for (const DeclaredType& d : found) places.push_back(d.path + ":" + std::to_string(d.facts.line));
    return places;
}

// Twenty modules each declare "(module)", one of them twice, in an order
// that is not the modules' own; the memo must give what the world gives for
// every set of modules a question keeps, in the world's order, however
// many sets were asked before.
TEST(TSWorldMemoTest, AnswersAsTheWorldForEverySetOfModulesInItsOrder) {
    CountingWorld world;
    for (int i = 19; i >= 0; --i)
        world.all.push_back(declared("src/m" + std::to_string(i) + ".ts", "(module)", "src/m" + std::to_string(i), i));
    world.all.push_back(declared("src/m3.d.ts", "(module)", "src/m3", 100));
    world.all.push_back(declared("src/other.ts", "Shape", "src/m3", 7));
    const TSWorldMemo memo(world, 1);
    using Keep = std::function<bool(std::string_view)>;
    const std::vector<std::pair<const char*, Keep>> cases = {
        {"one module", [](std::string_view m) { return m == "src/m3"; }},
        {"another", [](std::string_view m) { return m == "src/m11"; }},
        {"several", [](std::string_view m) { return m == "src/m2" || m == "src/m17" || m == "src/m3"; }},
        {"none", [](std::string_view) { return false; }},
        {"all", [](std::string_view) { return true; }},
        {"one module again", [](std::string_view m) { return m == "src/m3"; }},
        {"a folder", [](std::string_view m) { return m.starts_with("src/m1"); }},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& [what, keep] : cases) {
            SCOPED_TRACE(std::string(what) + " in round " + std::to_string(round));
            EXPECT_EQ(placesOf(memo.typesIn("(module)", keep)), placesOf(world.typesIn("(module)", keep)));
        }
    EXPECT_EQ(placesOf(memo.types("Shape")), std::vector<std::string>{"src/other.ts:7"});
    // Asked again, the memo answers without the world.
    const int reads = world.typeReads;
    for (const auto& [what, keep] : cases) memo.typesIn("(module)", keep);
    memo.types("Shape");
    EXPECT_EQ(world.typeReads, reads);
}

// What the memo keeps is bounded: past its limit it asks the world each
// time and answers the same.
TEST(TSWorldMemoTest, PastItsLimitAsksTheWorldAndAnswersTheSame) {
    CountingWorld world;
    world.all.push_back(declared("src/a.ts", "Shape", "src/a", 1));
    const TSWorldMemo memo(world, 1);
    for (std::size_t i = 0; i < TSWorldMemo::kMaxKept + 10; ++i) memo.types("Name" + std::to_string(i));
    EXPECT_EQ(memo.kept(), TSWorldMemo::kMaxKept);
    const int reads = world.typeReads;
    EXPECT_EQ(placesOf(memo.types("Shape")), std::vector<std::string>{"src/a.ts:1"});
    EXPECT_EQ(placesOf(memo.types("Shape")), std::vector<std::string>{"src/a.ts:1"});
    EXPECT_EQ(world.typeReads, reads + 2);
}

// A tree keeps one memo per world in one state: another state, another
// world, or a world without a stamp gets none of what was learned before.
TEST(TSWorldMemoTest, ATreeKeepsItsMemoOnlyForTheSameWorldInTheSameState) {
    testing::RegisteredGrammars grammars{"typescript"};
    const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse("src/app.ts", "const a = 1;\n");
    ASSERT_TRUE(tree);
    CountingWorld world;
    world.all.push_back(declared("src/a.ts", "Shape", "src/a", 1));
    const auto first = TSWorldMemo::of(*tree, world);
    ASSERT_TRUE(first);
    EXPECT_EQ(TSWorldMemo::of(*tree, world), first);
    EXPECT_EQ(TSWorldMemo::of(*tree, *first), first);  // a memo stands for its world
    EXPECT_EQ(&TSWorldMemo::underlying(*first), &world);
    EXPECT_EQ(placesOf(first->types("Shape")), std::vector<std::string>{"src/a.ts:1"});

    world.all.front().facts.line = 9;
    world.stampValue = 2;
    const auto second = TSWorldMemo::of(*tree, world);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(placesOf(second->types("Shape")), std::vector<std::string>{"src/a.ts:9"});

    CountingWorld other;
    other.stampValue = 2;
    const auto third = TSWorldMemo::of(*tree, other);
    ASSERT_TRUE(third);
    EXPECT_NE(third, second);
    EXPECT_TRUE(third->types("Shape").empty());

    world.stampValue = std::nullopt;
    EXPECT_FALSE(TSWorldMemo::of(*tree, world));
}

// A question asked again in the same tree after the project changed finds
// the declaration where it is now, not where the memo saw it: the table's
// stamp moves with every change.
TEST(TSWorldMemoTest, AQuestionAfterTheProjectChangedFollowsTheChange) {
    testing::RegisteredGrammars grammars{"typescript"};
    const testing::SourceProject::Files files = {
        {"src/shapes/index.ts", "export * from './round';\nexport * from './square';\n"},
        {"src/shapes/round.ts", "export function drawOutline(size: number) { return size; }\n"},
        {"src/shapes/square.ts", "export function fillArea(size: number) { return size; }\n"},
        {"src/app.ts", "import { drawOutline } from './shapes';\ndrawOutline(2);\n"},
    };
    testing::SourceProject project(files);
    using Rows = std::optional<std::vector<Definition>>;
    EXPECT_EQ(project.definitionsAt("src/app.ts", "draw|Outline(2);"),
              Rows(std::vector<Definition>{{"src/shapes/round.ts", 1, "drawOutline"}}));

    // The function moves to the other module; only the table learns of it.
    const std::map<std::string, std::string> moved = {
        {"src/shapes/round.ts", "export function fillArea(size: number) { return size; }\n"},
        {"src/shapes/square.ts", "\n\nexport function drawOutline(size: number) { return size; }\n"},
    };
    for (const auto& [path, text] : moved) {
        const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(path, text);
        ASSERT_TRUE(tree);
        SymbolFile file;
        file.facts = ReadingFacts::fileFacts(*tree->pack().references, *tree, path);
        project.table.update(path, file);
    }
    EXPECT_EQ(project.definitionsAt("src/app.ts", "draw|Outline(2);"),
              Rows(std::vector<Definition>{{"src/shapes/square.ts", 3, "drawOutline"}}));
}

}  // namespace
}  // namespace tolvan
