/*
 * Checks how DefinitionEngine turns a Resolution into rows of path, line and name, using small
 * in-memory worlds in place of an index. A test fills a ListWorld with types or file paths, and
 * the engine calls back into it through the SymbolWorld interface while it resolves. The world
 * answers broadly, ignoring case in type names, so the narrowing by case, file preference, module
 * and depth that the tests expect is the engine's own work. Member lookups mostly go through
 * memberRows, while type, file and place resolutions are built in the tests themselves. Expected
 * rows are compared as vectors, so their order counts as well as their content.
 */
#include "TolvanSymbols/resolve/DefinitionEngine.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {
namespace {

// A world over a plain list of declared types and file paths.
class ListWorld final : public SymbolWorld {
public:
    // Open to the tests, which may change a type after adding it. Entries stay in the order of the
    // type() calls, so an index into this list follows from that order.
    std::vector<DeclaredType> declared;
    // Kept apart from the declared types: type() adds nothing here, so a test of file resolutions
    // fills this list by hand.
    std::vector<std::string> files;

    // Appends one type and returns the world, so that calls can be chained. Supers and interfaces
    // are given as bare names and become references without a module or file; they may name types
    // that are added later, since nothing is looked up here.
    ListWorld& type(std::string path, std::string name, std::int64_t line, std::vector<std::string> supers = {},
                    std::vector<std::string> interfaces = {}, std::vector<MemberFacts> members = {},
                    std::string module = "") {
        // Every entry is of kind Class, even one that serves as an interface. What makes it an
        // interface is being listed in another type's interfaces.
        TypeFacts t{std::move(name), std::move(module), SymbolKind::Class, line, {}, {}, std::move(members)};
        for (auto& s : supers) t.supers.push_back(TypeRef{.name = s});
        for (auto& i : interfaces) t.interfaces.push_back(TypeRef{.name = i});
        declared.push_back({std::move(path), std::move(t)});
        return *this;
    }

    // Compares names without case and returns every match in the order added. Asking for "util"
    // gives both "Util" and "UTIL", which leaves it to the engine to decide whether letter case
    // counts.
    std::vector<DeclaredType> types(std::string_view name) const override {
        std::vector<DeclaredType> out;
        for (const auto& d : declared)
            if (lowercased(d.facts.name) == lowercased(name)) out.push_back(d);
        return out;
    }
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override {
        std::vector<std::string> out;
        // The module match works on paths without their extension, so the text from the last dot
        // on is cut: "lib/util/index.ts" is tested as "lib/util/index". A path with no dot is
        // tested whole, because rfind then gives npos.
        for (const auto& f : files)
            if (DefinitionEngine::matchesModule(ref, f.substr(0, f.rfind('.')))) out.push_back(f);
        // Files may be listed in any order by a test; sorting makes the answer depend on the paths
        // alone.
        std::sort(out.begin(), out.end());
        return out;
    }
    // This lookup and the registrations below answer with nothing, so no row in these tests can
    // come from them.
    std::vector<std::string> pathsNamed(std::string_view) const override { return {}; }
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind, std::string_view) const override {
        return {};
    }
};

MemberFacts method(std::string name, std::int64_t line) {
    return {std::move(name), SymbolKind::Method, line, false, {}};
}
MemberFacts property(std::string name, std::int64_t line) {
    return {std::move(name), SymbolKind::Property, line, false, {}};
}

// Looks up one member on one receiver known only by name. With inherited set, the search starts
// above the receiver and skips its own members; an empty kinds set puts no limit on the kind.
std::vector<Definition> memberRows(const ListWorld& world, std::string receiver, std::string name,
                                   bool inherited = false, std::set<SymbolKind> kinds = {}, bool ignoresCase = false) {
    std::vector<TypeRef> of{TypeRef{.name = std::move(receiver)}};
    // Both arms move from name and kinds, which is sound because only the chosen arm is evaluated.
    const Resolution r = inherited ? Resolution{Resolution::Inherited{of, std::move(name), std::move(kinds)}}
                                   : Resolution{Resolution::Member{of, std::move(name), std::move(kinds)}};
    return DefinitionEngine::definitions(r, world, ignoresCase);
}

TEST(DefinitionEngine, WalksSupersDepthFirstThenInterfacesByLevel) {
    ListWorld world;
    world.type("c.ts", "C", 1, {"B"}, {"I"})
        .type("b.ts", "B", 1, {"A"}, {"J"})
        .type("a.ts", "A", 1)
        .type("i.ts", "I", 1, {}, {}, {method("run", 4)})
        .type("j.ts", "J", 1, {}, {}, {method("run", 9)});
    // Nothing in C, B or A: both interfaces of level 0 answer.
    EXPECT_EQ(memberRows(world, "C", "run"), (std::vector<Definition>{{"i.ts", 4, "run"}, {"j.ts", 9, "run"}}));

    // Index 2 is A, the third type added. A is two supers away from C, yet its method now hides
    // the one in I, which C names directly: interfaces are asked only when the whole chain of
    // supers has nothing.
    world.declared[2].facts.members.push_back(method("run", 7));  // A has it now
    EXPECT_EQ(memberRows(world, "C", "run"), (std::vector<Definition>{{"a.ts", 7, "run"}}));
}

TEST(DefinitionEngine, OwnMemberForMemberSuperMemberForInherited) {
    ListWorld world;
    world.type("t.ts", "T", 1, {"S"}, {}, {method("go", 3)}).type("s.ts", "S", 1, {}, {}, {method("go", 8)});
    EXPECT_EQ(memberRows(world, "T", "go"), (std::vector<Definition>{{"t.ts", 3, "go"}}));
    EXPECT_EQ(memberRows(world, "T", "go", true), (std::vector<Definition>{{"s.ts", 8, "go"}}));
}

TEST(DefinitionEngine, CyclesEndAndOverloadsAllComeBack) {
    ListWorld cycle;
    // The member exists nowhere, so the walk cannot stop early on a match and must notice that B
    // leads back to A.
    cycle.type("a.ts", "A", 1, {"B"}).type("b.ts", "B", 1, {"A"});
    EXPECT_TRUE(memberRows(cycle, "A", "x").empty());

    ListWorld overloads;
    overloads.type("t.ts", "T", 1, {}, {}, {method("f", 2), method("f", 3), method("f", 3)});
    EXPECT_EQ(memberRows(overloads, "T", "f"), (std::vector<Definition>{{"t.ts", 2, "f"}, {"t.ts", 3, "f"}}));
}

TEST(DefinitionEngine, SupersAreSearchedTwelveLevelsDeep) {
    // The receiver T0 is itself the first level, so T11 is the twelfth and still searched, and T12
    // is the thirteenth and is not.
    for (int holder : {11, 12}) {
        SCOPED_TRACE(holder);
        ListWorld world;
        for (int i = 0; i <= 12; ++i) {
            std::vector<std::string> supers;
            // The chain runs to T12 in both rounds, so a miss comes from the depth limit and not
            // from a missing link.
            if (i < 12) supers.push_back("T" + std::to_string(i + 1));
            std::vector<MemberFacts> members;
            if (i == holder) members.push_back(method("deep", 5));
            world.type("t" + std::to_string(i) + ".ts", "T" + std::to_string(i), 1, supers, {}, members);
        }
        EXPECT_EQ(memberRows(world, "T0", "deep").size(), holder == 11 ? 1u : 0u);
    }
}

TEST(DefinitionEngine, CaseAndKindRules) {
    ListWorld world;
    world.type("t.php", "T", 1, {}, {}, {method("doThing", 2), property("Value", 3), property("run", 4)});
    const struct {
        const char* name;
        bool ignoresCase;
        std::set<SymbolKind> kinds;
        std::size_t rows;
    } cases[] = {
        {"DOTHING", true, {}, 1},  // methods compare without case when the language says so
        {"DOTHING", false, {}, 0},
        {"value", true, {}, 0},  // properties never do
        {"run", false, {SymbolKind::Property}, 1},
        {"doThing", false, {SymbolKind::Property}, 0},  // a method is not a property
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(memberRows(world, "T", c.name, false, c.kinds, c.ignoresCase).size(), c.rows);
    }
}

TEST(DefinitionEngine, TwoReceiversOfOneTypeGiveEachRowOnce) {
    ListWorld world;
    world.type("t.ts", "T", 1, {}, {}, {method("m", 2)});
    const Resolution r{Resolution::Member{{TypeRef{.name = "T"}, TypeRef{.name = "t"}}, "m", {}}};
    EXPECT_EQ(DefinitionEngine::definitions(r, world, false).size(), 1u);
}

// PHP's class names ignore case; in the other languages letter case counts
// whatever the reference says.
TEST(DefinitionEngine, TypeDeclarationsWithCaseModuleAndFilePreference) {
    ListWorld world;
    world.type("a/util.php", "Util", 4, {}, {}, {}, "a/util").type("b/util.php", "UTIL", 9, {}, {}, {}, "b/util");
    const auto rows = [&world](TypeRef ref) {
        return DefinitionEngine::definitions(Resolution{Resolution::Type{std::move(ref)}}, world, false);
    };
    EXPECT_EQ(rows(TypeRef{.name = "util"}),
              (std::vector<Definition>{{"a/util.php", 4, "Util"}, {"b/util.php", 9, "UTIL"}}));
    EXPECT_EQ(rows(TypeRef{.name = "Util", .caseSensitive = true}),
              (std::vector<Definition>{{"a/util.php", 4, "Util"}}));
    EXPECT_EQ(rows(TypeRef{.name = "Util", .file = "b/util.php"}),
              (std::vector<Definition>{{"b/util.php", 9, "UTIL"}}));
    // The file is a preference and not a filter: when no declaration lies in it, all the
    // candidates come back.
    EXPECT_EQ(rows(TypeRef{.name = "Util", .file = "c/util.php"}).size(), 2u);
    EXPECT_EQ(rows(TypeRef{.name = "Util", .module = "B/Util"}), (std::vector<Definition>{{"b/util.php", 9, "UTIL"}}));

    ListWorld script;
    script.type("a/util.ts", "Util", 4, {}, {}, {}, "a/util").type("b/util.py", "UTIL", 9, {}, {}, {}, "b/util");
    // The world offers both types for either spelling, but neither is PHP, so "util" matches none
    // and "UTIL" just the Python one.
    EXPECT_TRUE(DefinitionEngine::declarations(TypeRef{.name = "util"}, script).empty());
    EXPECT_EQ(DefinitionEngine::declarations(TypeRef{.name = "UTIL"}, script).size(), 1u);

    ListWorld single;
    single.type("a/util.ts", "Util", 4);
    EXPECT_EQ(DefinitionEngine::declarations(TypeRef{.name = "Util", .file = "other.ts"}, single).size(), 1u);
}

TEST(DefinitionEngine, ModulePathMatch) {
    // An exact module must equal the whole candidate; otherwise it may also be a tail that starts
    // after a slash. One closing index, __init__ or mod is dropped from the candidate, but not two
    // in a row. Case is folded letter by letter beyond ASCII too, so "Ü" equals "ü" while "ß" does
    // not equal "SS".
    const struct {
        const char* module;
        bool exact;
        const char* candidate;
        bool match;
    } cases[] = {
        {"pkg/Util", true, "pkg/util", true},
        {"pkg/Util", true, "PKG/util/index", true},
        {"pkg/Util", true, "pkg/util/__init__", true},
        {"pkg/Util", true, "pkg/util/mod", true},
        {"pkg/Util", true, "src/pkg/util", false},
        {"pkg/Util", false, "src/pkg/util", true},
        {"pkg/Util", false, "src/pkg/util/mod", true},
        {"pkg/Util", false, "pkg/utility", false},
        // clang-format off
        {"pkg/Util", false, "pkg/util/other", false},  {"pkg/Util", false, "xpkg/util", false},
        {"", false, "anything/at/all", true},          {"", true, "anything", false},
        {"", true, "", true},
        // clang-format on
        // Case on either side and in the index forms; a tail that is only
        // part of the last name; names that are not ASCII.
        {"pkg/util", true, "Pkg/Util/INDEX", true},
        {"pkg/util", false, "a/b/PKG/UTIL/Mod", true},
        {"pkg/util", false, "util", false},
        {"pkg/util", false, "/pkg/util", true},
        {"pkg/util", false, "apkg/util/index", false},
        {"pkg/util/", true, "pkg/util/", true},
        {"pkg/util", true, "pkg/util/index/mod", false},
        {"Über/Straße", true, "über/straße", true},
        {"über/straße", false, "src/ÜBER/STRASSE", false},
        {"über/Straße", false, "src/ÜBER/Straße/index", true},
        {"über", false, "uber", false},
        {"uber", false, "src/über", false},
        {"ünï", true, "ÜNÏ/__INIT__", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " ~ " + c.candidate);
        EXPECT_EQ(
            DefinitionEngine::matchesModule(TypeRef{.name = "X", .module = c.module, .exact = c.exact}, c.candidate),
            c.match);
    }
    // A module left unset differs from an empty one: the empty module, when not exact, accepts any
    // path, and the unset one accepts none.
    EXPECT_FALSE(DefinitionEngine::matchesModule(TypeRef{.name = "X"}, "x"));
}

TEST(DefinitionEngine, WithinAcceptsDeclarationsBelowTheModule) {
    ListWorld world;
    // For module "pkg", the first type lies below it from the start of the path. The second has
    // "src" in front, so it counts only when exact is off.
    world.type("p/u/x.ts", "X", 1, {}, {}, {}, "pkg/util/x").type("s/x.ts", "X", 2, {}, {}, {}, "src/pkg/util");
    const auto found = [&world](bool exact) {
        return DefinitionEngine::declarations(TypeRef{.name = "X", .module = "pkg", .exact = exact, .within = true},
                                              world)
            .size();
    };
    EXPECT_EQ(found(true), 1u);
    EXPECT_EQ(found(false), 2u);
    EXPECT_TRUE(DefinitionEngine::declarations(TypeRef{.name = "X", .within = true, .file = "q"}, ListWorld{}).empty());
}

TEST(DefinitionEngine, FileResolutionsAreWholeFilesInPathOrder) {
    ListWorld world;
    // "src/utility.ts" must stay out, since "util" is only part of its last name. The others match
    // by their last name or through index.
    world.files = {"src/b/util.ts", "lib/util/index.ts", "src/util.d", "src/utility.ts"};
    const auto rows = DefinitionEngine::definitions(Resolution{Resolution::File{TypeRef{.name = "", .module = "util"}}},
                                                    world, false);
    EXPECT_EQ(rows,
              (std::vector<Definition>{{"lib/util/index.ts", 1, ""}, {"src/b/util.ts", 1, ""}, {"src/util.d", 1, ""}}));
    EXPECT_TRUE(
        DefinitionEngine::definitions(Resolution{Resolution::File{TypeRef{.name = "u"}}}, world, false).empty());
}

TEST(DefinitionEngine, PlaceResolutionsAreTheirPlaceAloneWhateverTheWorldKnows) {
    ListWorld world;
    world.files = {"a.py"};
    // No world here declares "item", and the second does not even list the file, so the row can
    // only be the place handed in.
    const Definition local{"a.py", 7, "item"};
    EXPECT_EQ(DefinitionEngine::definitions(Resolution{Resolution::Place{local}}, world, false),
              std::vector<Definition>{local});
    EXPECT_EQ(DefinitionEngine::definitions(Resolution{Resolution::Place{local}}, ListWorld{}, false),
              std::vector<Definition>{local});
}

}  // namespace
}  // namespace tolvan
