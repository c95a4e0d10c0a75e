/*
 * Checks how Python classes are found by name, put in resolution order and searched for members,
 * over one shared set of small class definitions. A TypeRef goes through classes() to the declared
 * classes, resolutionOrder() lists a class with its ancestors, and members() walks from a type to
 * the lines that declare a name. The lookup fills a cache owned by the caller, which the alias
 * test inspects afterwards.
 */
#include "TolvanSymbols/lang/python/PythonClassLookup.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

const char* const kHierarchy =
    "class Top:\n"
    "    def m(self): pass\n"
    "class Left(Top):\n"
    "    def m(self): pass\n"
    "class Right(Top): pass\n"
    "class Bottom(Left, Right): pass\n"
    "class P: pass\n"
    "class Q: pass\n"
    "class X(P, Q): pass\n"
    "class Y(Q, P): pass\n"
    "class Z(X, Y): pass\n"
    "class Ca(Cb):\n"
    "    def own(self): pass\n"
    "class Cb(Ca): pass\n"
    "class W(Missing, Top): pass\n";

// Gives the class names with single spaces between them, and an empty string for an empty list.
std::string joined(const std::vector<DeclaredType>& order) {
    std::string out;
    for (const DeclaredType& d : order) out += (out.empty() ? "" : " ") + d.facts.name;
    return out;
}

TypeRef inHierarchy(std::string name) { return TypeRef{.name = std::move(name), .module = "h", .exact = true}; }

TEST(PythonClassLookup, OrdersListEveryClassOnceInC3Order) {
    testing::RegisteredGrammars grammars{"python"};
    const testing::ScriptProject project(
        "python", {{"h.py", kHierarchy}, {"alias.py", "from h import Bottom as Alias\nfrom h import Nothing\n"}});
    // For Bottom, Top has to wait after Left because it still stands behind Right in the other
    // base's order, which gives Left, Right, Top. For Z, X wants P before Q and Y wants Q before
    // P, so X P Q is followed by Y alone, its bases being listed already.
    const struct {
        const char* name;
        const char* order;
    } cases[] = {
        {"Bottom", "Bottom Left Right Top"},
        {"Z", "Z X P Q Y"},  // no C3 order: the bases' orders one after another
        {"Ca", "Ca Cb"},     // bases that name each other still list each class once
        {"Cb", "Cb Ca"},
        {"W", "W Top"},  // an unknown base is left out
        {"Top", "Top"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache for each row keeps an order worked out for one class from answering for the
        // next.
        PythonClassCache cache;
        PythonClassLookup lookup(project, cache);
        const std::vector<DeclaredType> classes = lookup.classes(inHierarchy(c.name));
        // front() on an empty vector is undefined, so a failed lookup has to end the test here.
        ASSERT_EQ(classes.size(), 1u);
        EXPECT_EQ(joined(lookup.resolutionOrder(classes.front(), 0, {})), c.order);
    }
}

TEST(PythonClassLookup, AliasesStandForTheClassesTheyName) {
    testing::RegisteredGrammars grammars{"python"};
    const testing::ScriptProject project(
        "python", {{"h.py", kHierarchy}, {"alias.py", "from h import Bottom as Alias\nfrom h import Nothing\n"}});
    PythonClassCache cache;
    PythonClassLookup lookup(project, cache);
    EXPECT_EQ(joined(lookup.classes(TypeRef{.name = "Alias", .module = "alias"})), "Bottom");
    EXPECT_EQ(joined(lookup.classes(TypeRef{.name = "Nothing", .module = "alias"})), "");
    EXPECT_TRUE(cache.classes.contains(TypeRef{.name = "Nothing", .module = "alias"}));  // empty answers are kept too
}

TEST(PythonClassLookup, MembersComeFromTheFirstClassOfTheOrderThatHasThem) {
    testing::RegisteredGrammars grammars{"python"};
    const testing::ScriptProject project("python", {{"h.py", kHierarchy}});
    const struct {
        const char* type;
        const char* member;
        bool skippingOwn;
        std::vector<std::int64_t> lines;
    } cases[] = {
        {"Bottom", "m", false, {4}}, {"Left", "m", false, {4}}, {"Left", "m", true, {2}}, {"Top", "m", true, {}},
        {"Cb", "own", false, {13}},  {"Ca", "own", true, {}},  // the cycle does not lead back to the class itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.member);
        PythonClassCache cache;
        PythonClassLookup lookup(project, cache);
        // Comparing whole vectors also fails on an extra or repeated hit, not just on a missing
        // one.
        std::vector<std::int64_t> lines;
        for (const auto& hit : lookup.members(c.member, {inHierarchy(c.type)}, c.skippingOwn, false))
            lines.push_back(hit.second.line);
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace tolvan
