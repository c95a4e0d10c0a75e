/*
 * Checks the JSON form of the facts gathered from a source file, and the equality and hashing of
 * the values used to resolve names. Facts are encoded, compared with the exact text or decoded
 * again and compared with the original, so the round trips also depend on equality. Texts with
 * unknown kinds or missing keys must throw DecodeError. The last tests cover the folding of
 * registration names and the use of these values in hash sets.
 */
#include "TolvanSymbols/facts/FileFacts.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {
namespace {

// The three flags are written even when false, while module and file appear just when they are
// set. Keys come out in alphabetical order, which the exact comparison relies on.
TEST(FileFactsCoding, TypeRefWritesOptionalKeysOnlyWhenPresent) {
    EXPECT_EQ(encodeJson(TypeRef{.name = "Foo"}),
              R"({"caseSensitive":false,"exact":false,"name":"Foo","within":false})");
    const TypeRef full{"Foo", "pkg/foo", true, true, "src/foo.ts", true};
    EXPECT_EQ(
        encodeJson(full),
        R"({"caseSensitive":true,"exact":true,"file":"src/foo.ts","module":"pkg/foo","name":"Foo","within":true})");
    EXPECT_EQ(decodeJson<TypeRef>(encodeJson(full)), full);
}

TEST(FileFactsCoding, RoundTripsAWholeFile) {
    FileFacts facts;
    facts.types.push_back(TypeFacts{"Widget",
                                    "app/widget",
                                    SymbolKind::Class,
                                    3,
                                    {TypeRef{.name = "Base", .module = "app/base"}},
                                    {TypeRef{.name = "Drawable"}},
                                    {MemberFacts{"draw", SymbolKind::Method, 5, false, {TypeRef{.name = "Canvas"}}},
                                     MemberFacts{"count", SymbolKind::Property, 6, true, {}},
                                     MemberFacts{"size", SymbolKind::Method, 7, false, {}, true}}});
    facts.functions.push_back(MemberFacts{"helper", SymbolKind::Function, 20, false, {}});
    // The target has a module but an empty name, and the optional field before it is unset. Both
    // must survive the round trip.
    facts.registrations.push_back(Registration{RegistrationKind::Views, "admin_views", std::nullopt,
                                               TypeRef{.name = "", .module = "admin"}, "templates/admin", 30});
    const std::string text = encodeJson(facts);
    EXPECT_EQ(decodeJson<FileFacts>(text), facts);
    // Lists are always written, even empty ones.
    EXPECT_EQ(encodeJson(FileFacts{}), R"({"functions":[],"registrations":[],"types":[]})");
}

// Kinds are matched exactly, so neither a plural nor a capital letter is accepted.
TEST(FileFactsCoding, RefusesUnknownKinds) {
    const struct {
        const char* what;
        const char* text;
    } refused[] = {
        {"registration kind", R"({"kind":"tags","name":"x","line":1})"},
        {"registration kind case", R"({"kind":"Tag","name":"x","line":1})"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(decodeJson<Registration>(c.text), DecodeError);
    }
    // The same text with the kind method decodes further down, so the kind alone is what makes
    // this one throw.
    EXPECT_THROW(decodeJson<MemberFacts>(R"({"name":"x","kind":"macro","line":1,"isStatic":false,"type":[]})"),
                 DecodeError);
    EXPECT_THROW(decodeJson<TypeFacts>(
                     R"({"name":"x","module":"","kind":"struct","line":1,"supers":[],"interfaces":[],"members":[]})"),
                 DecodeError);
    // Facts written before a member kept whether it is const read as not const.
    EXPECT_FALSE(
        decodeJson<MemberFacts>(R"({"name":"x","kind":"method","line":1,"isStatic":false,"type":[]})").isConst);
    // A missing required key is refused too.
    EXPECT_THROW(decodeJson<MemberFacts>(R"({"name":"x","kind":"method","line":1,"type":[]})"), DecodeError);
}

// Small letters are used beyond ASCII too, while dots and digits stay: App.Views-2 becomes
// app.views2. A name made up of separators gives an empty key.
TEST(RegistrationKey, DropsCaseHyphensAndUnderscores) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"my-tag", "mytag"}, {"My_Tag", "mytag"}, {"-_-__", ""}, {"App.Views-2", "app.views2"}, {"ÄRGER_x", "ärgerx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Registration::key(c.name), c.key);
    }
}

TEST(FactsEquality, ComparesEveryFieldAndKindsAsASet) {
    const TypeRef a{.name = "A", .file = "x.ts"};
    const TypeRef b{.name = "A", .file = "y.ts"};
    EXPECT_NE(a, b);
    // a and b differ just in their file, so the set keeps both and drops the second a.
    const std::unordered_set<TypeRef> receivers{a, b, a};
    EXPECT_EQ(receivers.size(), 2u);

    const Resolution r1{Resolution::Member{{a}, "run", {SymbolKind::Method, SymbolKind::Property}}};
    const Resolution r2{Resolution::Member{{a}, "run", {SymbolKind::Property, SymbolKind::Method}}};
    EXPECT_EQ(r1, r2);
    // Equal values must hash alike whatever order their kinds were listed in, or a hash set could
    // keep both.
    EXPECT_EQ(std::hash<Resolution>{}(r1), std::hash<Resolution>{}(r2));
    // Holds the same contents as r1 as another alternative, and that alone must make them unequal.
    const Resolution inherited{Resolution::Inherited{{a}, "run", {SymbolKind::Method, SymbolKind::Property}}};
    EXPECT_NE(r1, inherited);
    EXPECT_NE(Resolution{Resolution::Type{a}}, Resolution{Resolution::File{a}});
    const Resolution p1{Resolution::Place{{"a.py", 3, "x"}}};
    const Resolution p2{Resolution::Place{{"a.py", 4, "x"}}};
    EXPECT_NE(p1, p2);
    EXPECT_EQ(std::hash<Resolution>{}(p1), std::hash<Resolution>{}(Resolution{Resolution::Place{{"a.py", 3, "x"}}}));

    const std::unordered_set<Definition> rows{{"a.ts", 3, "run"}, {"a.ts", 3, "run"}, {"a.ts", 4, "run"}};
    EXPECT_EQ(rows.size(), 2u);
}

}  // namespace
}  // namespace tolvan
