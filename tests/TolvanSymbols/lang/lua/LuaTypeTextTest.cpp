/*
 * Checks how type text from Lua annotation lines is cut up and turned into class names and type
 * references. Table-driven tests feed short strings to splitType, typeNames, classAnnotation and
 * paramAnnotation, and SCOPED_TRACE puts the failing input in the report. Name lists are flattened
 * to one comma-separated string, so order and repeats count in each comparison. The last two tests
 * turn to nesting: first one group deeper than the cap, then a hundred thousand levels.
 */
#include "TolvanSymbols/lang/lua/LuaTypeText.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/lua/LuaNames.h"

namespace tolvan {
namespace {

// The separator is left out while the result is still empty, so {"Foo", "Bar"} gives "Foo,Bar" and
// an empty list gives "", which is how the tables write "no names".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

TEST(LuaTypeText, SplitsTheTypeOffTheFrontOfALine) {
    // A blank ends the type only where the type could be complete: blanks inside brackets or
    // around "|" belong to it, as does the return type after "):". The inner spacing comes back
    // unchanged, while the blanks between type and rest are dropped.
    const struct {
        const char* text;
        const char* type;
        const char* rest;
    } cases[] = {
        {"Foo the rest", "Foo", "the rest"},
        {"Foo | Bar rest", "Foo | Bar", "rest"},
        {"fun(a: integer, b: string): boolean desc", "fun(a: integer, b: string): boolean", "desc"},
        {"Foo   ", "Foo", ""},
        {"table< string , Foo > x", "table< string , Foo >", "x"},
        {"A |\tB  C", "A |\tB", "C"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [type, rest] = LuaTypeText::splitType(c.text);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(LuaTypeText, NamesTheClassesATypeMentions) {
    // An array or a table of Foo is not itself a Foo, so neither names a class, yet the other
    // alternatives of the same union still count: "Foo[]|Bar" gives Bar. Type arguments are
    // dropped from a class name, and a plain repeat is listed once.
    const struct {
        const char* text;
        const char* names;
    } cases[] = {
        {"Foo|nil", "Foo"},
        {"Foo?|Bar", "Foo,Bar"},
        {"(Foo|Bar)|Baz", "Foo,Bar,Baz"},
        {"Foo[]", ""},
        {"table<string, Foo>", ""},
        {"self", "self"},
        {"Foo|Foo", "Foo"},
        {"Foo|(Foo)", "Foo,Foo"},  // names of a group join as they come
        {"string|number", ""},
        {"Foo.Bar|Baz-Qux", "Foo.Bar,Baz-Qux"},
        {"1Foo", ""},
        {"Foo<T>|Bar", "Foo,Bar"},
        {"Foo[]|Bar", "Bar"},
        {"((Foo))", "Foo"},
        {"Foo)|Bar", ""},  // the unmatched closer keeps the "|" from cutting
        {"fun(): Foo", ""},
        {"Émile|_x", "Émile,_x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(joined(LuaTypeText::typeNames(c.text)), c.names);
    }
}

TEST(LuaTypeText, SelfStandsForTheCallersTypes) {
    const std::vector<TypeRef> self{LuaNames::exactRef("A", "m"), LuaNames::exactRef("B", "m")};
    // Both caller types take the place of "self", in their own order and ahead of Foo.
    EXPECT_EQ(LuaTypeText::annotationTypes("self|Foo", self),
              (std::vector<TypeRef>{self[0], self[1], LuaNames::annotationRef("Foo")}));
}

TEST(LuaTypeText, ReadsClassAndParameterLines) {
    const struct {
        const char* rest;
        std::optional<std::string> name;
        const char* supers;
    } classes[] = {
        {"Foo", "Foo", ""},
        {"Foo: Bar", "Foo", "Bar"},
        {"Foo :Bar|Baz, Qux", "Foo", "Bar,Baz,Qux"},
        {"(exact) Shape<T> : Base, Mixin -- comment", "Shape", "Base,Mixin"},
        {"(exact)", std::nullopt, ""},
        {": Base", std::nullopt, ""},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.rest);
        const auto line = LuaTypeText::classAnnotation(c.rest);
        // This must be an ASSERT: once both sides agree, the skip below also guards the
        // dereference of c.name.
        ASSERT_EQ(line.has_value(), c.name.has_value());
        if (!line) continue;
        EXPECT_EQ(line->name, *c.name);
        EXPECT_EQ(joined(line->supers), c.supers);
    }
    // The "?" that marks an optional parameter is not part of its name, and a name without a type
    // is still a valid line with an empty type.
    const struct {
        const char* rest;
        std::optional<std::string> name;
        const char* type;
    } params[] = {
        {"x", "x", ""},
        {"", std::nullopt, ""},
        {"x? Foo|nil", "x", "Foo|nil"},
        {"opts? table<string, Foo> the options", "opts", "table<string, Foo>"},
    };
    for (const auto& c : params) {
        SCOPED_TRACE(c.rest);
        const auto line = LuaTypeText::paramAnnotation(c.rest);
        ASSERT_EQ(line.has_value(), c.name.has_value());
        if (!line) continue;
        EXPECT_EQ(line->name, *c.name);
        EXPECT_EQ(line->type, c.type);
    }
}

TEST(LuaTypeText, AGroupNestedBeyondTheCapNamesNothing) {
    const int depth = LuaTypeText::kMaxGroupDepth + 1;
    const std::string deep =
        std::string(static_cast<std::size_t>(depth), '(') + "Foo" + std::string(static_cast<std::size_t>(depth), ')');
    EXPECT_EQ(joined(LuaTypeText::typeNames(deep)), "");
    // Four levels have to stay within the cap, so lowering kMaxGroupDepth below that breaks this
    // half of the test.
    const std::string shallow = "((((Foo))))|Bar";
    EXPECT_EQ(joined(LuaTypeText::typeNames(shallow)), "Foo,Bar");
}

// Type text of a pathological annotation line is read in passes over the
// text, never by recursion over its nesting.
TEST(LuaTypeText, DeeplyNestedTypesNeitherOverflowNorFail) {
    const std::size_t depth = 100'000;
    std::string functions;
    for (std::size_t i = 0; i < depth; ++i) functions += "fun(): ";
    functions += "Foo rest";
    const auto [type, rest] = LuaTypeText::splitType(functions);
    EXPECT_EQ(rest, "rest");
    EXPECT_EQ(joined(LuaTypeText::typeNames(type)), "");

    // One opener here and depth - 1 from the lambda balance the depth closers at the end.
    const std::string generics = "table<" + std::string() + [&] {
        std::string s;
        for (std::size_t i = 1; i < depth; ++i) s += "table<";
        return s;
    }() + "Foo" + std::string(depth, '>');
    EXPECT_EQ(LuaTypeText::splitType(generics).first, generics);
    EXPECT_TRUE(LuaTypeText::annotationTypes(generics, {}).empty());

    // The group is far beyond the cap and names nothing, but its closers must still be matched for
    // the "|" after it to separate Bar.
    const std::string groups = std::string(depth, '(') + "Foo" + std::string(depth, ')') + "|Bar";
    EXPECT_EQ(joined(LuaTypeText::typeNames(groups)), "Bar");
    EXPECT_EQ(LuaTypeText::classAnnotation("A : " + groups)->supers, std::vector<std::string>{"Bar"});
}

}  // namespace
}  // namespace tolvan
