#include "TolvanSymbols/index/SymbolTable.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/index/SymbolSearch.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "tests/TolvanSymbols/index/ToyRootFixture.h"

namespace tolvan {
namespace {

using testing::ToyRoot;

SymbolFile fileWith(std::vector<std::string> names, std::optional<FileFacts> facts = std::nullopt) {
    SymbolFile file{1.5, 10, {}, std::move(facts), "toy@1"};
    std::int64_t line = 1;
    for (auto& n : names) file.symbols.push_back({std::move(n), SymbolKind::Function, line++, 0, {}, "sig", {}});
    return file;
}

TEST(SymbolTableUpdate, KeepsDerivedMapsInStep) {
    SymbolTable table;
    FileFacts facts;
    facts.types.push_back(TypeFacts{.name = "Widget", .line = 1});
    facts.registrations.push_back(Registration{RegistrationKind::Tag, "my-tag", {}, {}, {}, 2});
    table.update("src/a.toy", fileWith({"Run", "run", "stop"}, facts));
    EXPECT_EQ(table.revision, 1);
    EXPECT_EQ(table.symbolCount, 3);
    ASSERT_EQ(table.named("run")->size(), 2u);  // names that differ in case share one key, in file order
    EXPECT_EQ((*table.named("run"))[0].name(), "Run");
    EXPECT_EQ(table.keys.size(), 2u);
    EXPECT_EQ(table.typesByName.at("widget"), std::vector<std::uint32_t>{table.files.at("src/a.toy").number});
    EXPECT_EQ(table.registered.at("mytag"), std::vector<std::string>{"src/a.toy"});
    EXPECT_EQ(table.byFileName.at("a.toy"), std::vector<std::string>{"src/a.toy"});

    // The same content again: one Ref per symbol, revision up by one more.
    table.update("src/a.toy", fileWith({"Run", "run", "stop"}, facts));
    EXPECT_EQ(table.revision, 2);
    EXPECT_EQ(table.named("run")->size(), 2u);
    EXPECT_EQ(table.symbolCount, 3);

    // Removing a path the table does not hold changes nothing at all.
    table.update("nope.toy", std::nullopt);
    EXPECT_EQ(table.revision, 2);

    table.update("src/a.toy", std::nullopt);
    EXPECT_EQ(table.revision, 3);
    EXPECT_TRUE(table.files.empty());
    EXPECT_FALSE(table.named("run"));
    EXPECT_FALSE(table.named("stop"));
    EXPECT_TRUE(table.typesByName.empty());
    EXPECT_TRUE(table.registered.empty());
    EXPECT_EQ(table.symbolCount, 0);
    EXPECT_EQ(table.deadKeys, 2);
    EXPECT_EQ(table.keys.size(), 2u);                // candidates stay until compaction
    EXPECT_EQ(table.byFileName.count("a.toy"), 1u);  // until the next path list
}

TEST(SymbolTableTypes, NameTheirOwnFilesThroughRemovalsReusedNumbersAndCopies) {
    const auto declaring = [](const std::string& type, std::int64_t line) {
        FileFacts facts;
        facts.types.push_back(TypeFacts{.name = type, .line = line});
        return fileWith({type}, facts);
    };
    const auto where = [](const SymbolTable& table, std::string_view name) {
        std::vector<std::pair<std::string, std::int64_t>> found;
        for (const DeclaredType& d : table.types(name)) found.emplace_back(d.path, d.facts.line);
        return found;
    };
    using Found = std::vector<std::pair<std::string, std::int64_t>>;
    SymbolTable table;
    table.update("a.toy", declaring("Widget", 1));
    table.update("b.toy", declaring("Widget", 2));
    EXPECT_EQ(where(table, "widget"), (Found{{"a.toy", 1}, {"b.toy", 2}}));

    // A changed file keeps its number and moves behind the others.
    table.update("a.toy", declaring("Widget", 3));
    EXPECT_EQ(where(table, "Widget"), (Found{{"b.toy", 2}, {"a.toy", 3}}));

    // A removed file's number goes to the next new file, which declares
    // another type: neither name may answer with the other's file.
    table.update("a.toy", std::nullopt);
    table.update("c.toy", declaring("Gadget", 4));
    EXPECT_EQ(where(table, "Widget"), (Found{{"b.toy", 2}}));
    EXPECT_EQ(where(table, "Gadget"), (Found{{"c.toy", 4}}));

    const SymbolTable copy = table;
    table.update("b.toy", std::nullopt);
    EXPECT_EQ(where(copy, "Widget"), (Found{{"b.toy", 2}}));
    EXPECT_EQ(where(copy, "Gadget"), (Found{{"c.toy", 4}}));
    EXPECT_TRUE(where(table, "Widget").empty());
}

// A type is found through a symbol of its name where its file has one of a
// kind a declaration of a type yields, and through a key of its own where
// not; the answers are the same either way, in the order the files were set.
TEST(SymbolTableTypes, FoundThroughTheirSymbolsOrTheirOwnKeysInTheOrderFilesWereSet) {
    const auto file = [](std::vector<std::pair<std::string, SymbolKind>> symbols, std::vector<std::string> types) {
        SymbolFile f{1, 1, {}, std::nullopt, "toy@1"};
        std::int64_t line = 1;
        for (auto& [name, kind] : symbols) f.symbols.push_back({name, kind, line++, 0, {}, "sig", {}});
        FileFacts facts;
        for (std::string& t : types) facts.types.push_back(TypeFacts{.name = std::move(t), .line = line++});
        f.facts = facts;
        return f;
    };
    const auto where = [](const SymbolTable& table, std::string_view name) {
        std::vector<std::string> found;
        for (const DeclaredType& d : table.types(name)) found.push_back(d.path + " " + d.facts.name);
        return found;
    };
    using Found = std::vector<std::string>;
    SymbolTable table;
    table.update("a.h", file({{"FOO", SymbolKind::Constant}}, {"(macro) FOO"}));  // through its symbol
    table.update("b.h", file({}, {"(macro) FOO", "(macro) foo"}));                // no symbol: its own keys
    table.update("c.h", file({{"foo", SymbolKind::Function}}, {"(macro) FOO"}));  // a function finds no type
    table.update("d.h", file({{"Foo", SymbolKind::Class}}, {"Foo"}));
    table.update("e.h", file({{"FOO", SymbolKind::Constant}}, {}));  // a symbol with no type
    table.update("f.h", file({{"BAR", SymbolKind::Constant}}, {"(macro) BAR", "(macro) FOO"}));
    EXPECT_TRUE(table.typesByName.contains("(macro) foo"));
    EXPECT_FALSE(table.typesByName.contains("(macro) bar"));
    EXPECT_FALSE(table.typesByName.contains("foo"));

    const Found foo{"a.h (macro) FOO", "b.h (macro) FOO", "b.h (macro) foo", "c.h (macro) FOO", "f.h (macro) FOO"};
    EXPECT_EQ(where(table, "(macro) FOO"), foo);
    EXPECT_EQ(where(table, "(Macro) foo"), foo);
    EXPECT_EQ(where(table, "foo"), Found{"d.h Foo"});
    EXPECT_EQ(where(table, "(macro) BAR"), Found{"f.h (macro) BAR"});
    EXPECT_TRUE(where(table, "(macro) baz").empty());

    // Set again, a file answers last, whichever way it is found.
    table.update("a.h", file({{"FOO", SymbolKind::Constant}}, {"(macro) FOO"}));
    table.update("b.h", file({}, {"(macro) FOO", "(macro) foo"}));
    EXPECT_EQ(where(table, "(macro) FOO"),
              (Found{"c.h (macro) FOO", "f.h (macro) FOO", "a.h (macro) FOO", "b.h (macro) FOO", "b.h (macro) foo"}));

    // A file that loses its type, or its symbol, or goes, answers no more
    // or the other way; a copy answers as the table it was made from.
    const SymbolTable copy = table;
    table.update("f.h", file({{"BAR", SymbolKind::Constant}}, {"(macro) BAR"}));
    table.update("a.h", file({}, {"(macro) FOO"}));
    table.update("c.h", std::nullopt);
    EXPECT_EQ(where(table, "(macro) FOO"), (Found{"b.h (macro) FOO", "b.h (macro) foo", "a.h (macro) FOO"}));
    EXPECT_EQ(where(copy, "(macro) FOO"),
              (Found{"c.h (macro) FOO", "f.h (macro) FOO", "a.h (macro) FOO", "b.h (macro) FOO", "b.h (macro) foo"}));
    table.update("b.h", std::nullopt);
    table.update("a.h", std::nullopt);
    EXPECT_TRUE(where(table, "(macro) FOO").empty());
    EXPECT_TRUE(table.typesByName.empty());
}

TEST(SymbolTableStamp, NoTwoStatesOfAnyTablesShareAStamp) {
    // What a resolver keeps of a world is keyed by the world's address and
    // stamp; a table made where a dropped one was must not inherit what was
    // learnt of the dropped one.
    std::optional<SymbolTable> slot;
    slot.emplace();
    slot->update("src/a.toy", fileWith({"Old"}));
    const SymbolWorld* first = &*slot;
    const std::optional<std::int64_t> firstStamp = slot->stamp();
    slot.reset();
    slot.emplace();
    slot->update("src/a.toy", fileWith({"New"}));
    ASSERT_EQ(first, &*slot) << "the new table stands where the old one stood";
    EXPECT_EQ(slot->revision, 1) << "both tables are at their first revision";
    EXPECT_NE(slot->stamp(), firstStamp);

    // A change, a copy and a copy's assignment each give a stamp of their own.
    const std::optional<std::int64_t> before = slot->stamp();
    slot->update("src/b.toy", fileWith({"More"}));
    EXPECT_NE(slot->stamp(), before);
    SymbolTable copy(*slot);
    EXPECT_NE(copy.stamp(), slot->stamp());
    SymbolTable assigned;
    const std::optional<std::int64_t> empty = assigned.stamp();
    assigned = *slot;
    EXPECT_NE(assigned.stamp(), empty);
    EXPECT_NE(assigned.stamp(), slot->stamp());
}

TEST(SymbolTableUpdate, ANameThatComesBackReusesItsSlot) {
    SymbolTable table;
    table.update("a.toy", fileWith({"alpha", "beta"}));
    table.update("a.toy", fileWith({"beta"}));
    EXPECT_EQ(table.deadKeys, 1);
    table.update("b.toy", fileWith({"Alpha"}));
    EXPECT_EQ(table.deadKeys, 0);
    EXPECT_EQ(table.keys.size(), 2u);
    EXPECT_EQ(table.keySlot.at("alpha", table.keys), 0u);
}

TEST(SymbolTableCompaction, RunsAtAThousandDeadOrAnEighth) {
    const struct {
        int names;
        int dead;
        bool compacts;
    } cases[] = {{10000, 999, false}, {10000, 1000, true}, {80, 10, true}, {81, 10, false}, {5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.names) + "/" + std::to_string(c.dead));
        SymbolTable table;
        std::vector<std::string> live, all;
        for (int i = 0; i < c.names; ++i) (i < c.dead ? all : live).push_back("n" + std::to_string(i));
        all.insert(all.end(), live.begin(), live.end());
        table.update("a.toy", fileWith(all));
        table.update("a.toy", fileWith(live));
        ASSERT_EQ(table.deadKeys, c.dead);
        const std::int64_t revision = table.revision;
        table.compactKeys();
        EXPECT_EQ(table.keys.size(), static_cast<std::size_t>(c.compacts ? c.names - c.dead : c.names));
        EXPECT_EQ(table.deadKeys, c.compacts ? 0 : c.dead);
        EXPECT_EQ(table.revision, revision);
        for (std::size_t i = 0; i < table.keys.size(); ++i)
            EXPECT_EQ(table.keySlot.at(table.keys[i].path(), table.keys), i);
    }
}

// Every ref of a table must point into that table's own files.
void expectRefsInto(const SymbolTable& table) {
    std::size_t refs = 0;
    ASSERT_EQ(table.keyRefs.size(), table.keys.size());
    for (std::size_t slot = 0; slot < table.keys.size(); ++slot)
        for (const SymbolRef& ref : table.refsAt(slot)) {
            ++refs;
            const auto file = table.files.find(ref.path());
            ASSERT_NE(file, table.files.end());
            EXPECT_EQ(&ref.entry(), &*file);
            ASSERT_LT(ref.index(), file->second.symbols.size());
            EXPECT_EQ(lowercased(ref.name()), table.keys[slot].path());
        }
    EXPECT_EQ(static_cast<std::int64_t>(refs), table.symbolCount);
}

TEST(SymbolTableCopy, ACopyKeepsAnsweringAfterItsSourceChangesOrIsGone) {
    auto source = std::make_unique<SymbolTable>();
    source->update("a.toy", fileWith({"Alpha", "beta", "beta"}));
    source->update("b.toy", fileWith({"beta", "gone"}));
    source->update("b.toy", fileWith({"beta"}));  // "gone" is a dead name now
    const SymbolTable before = *source;

    SymbolTable copy(*source);
    SymbolTable assigned;
    assigned = *source;
    // The source goes on adding names (into pool bytes it shares with the
    // copies), compacts and is then destroyed.
    for (int i = 0; i < 2000; ++i) source->update("c.toy", fileWith({"n" + std::to_string(i), "gamma"}));
    source->compactKeys();
    source.reset();

    for (const SymbolTable* table : {&copy, &assigned}) {
        expectRefsInto(*table);
        EXPECT_EQ(table->files, before.files);
        EXPECT_EQ(table->deadKeys, 1);
        ASSERT_EQ(table->keys.size(), 3u);
        EXPECT_EQ(table->keys[0].path(), "alpha");
        EXPECT_EQ(table->keys[2].path(), "gone");
        ASSERT_EQ(table->named("beta")->size(), 3u);
        EXPECT_EQ((*table->named("beta"))[2].path(), "b.toy");  // in the order the files came
        EXPECT_EQ(SymbolSearch::search(*table, "bet", 10, "r"), SymbolSearch::search(before, "bet", 10, "r"));
    }

    // A copy changed on its own: its names come back and new ones join,
    // without touching the other copy.
    copy.update("d.toy", fileWith({"Gone", "delta"}));
    copy.update("a.toy", std::nullopt);
    expectRefsInto(copy);
    expectRefsInto(assigned);
    EXPECT_EQ(copy.deadKeys, 1);  // "alpha" went, "gone" came back
    EXPECT_EQ(SymbolSearch::search(copy, "gone", 10, "r").size(), 1u);
    EXPECT_TRUE(SymbolSearch::search(assigned, "gone", 10, "r").empty());
    EXPECT_EQ(SymbolSearch::search(assigned, "alpha", 10, "r").size(), 1u);
    copy.compactKeys();  // one dead name of four: more than an eighth
    EXPECT_EQ(copy.deadKeys, 0);
    EXPECT_EQ(copy.keys.size(), 3u);
    EXPECT_EQ(SymbolSearch::search(copy, "delta", 10, "r").size(), 1u);
    EXPECT_EQ(SymbolSearch::search(assigned, "alpha", 10, "r").size(), 1u);
}

// Each symbol comes back as it went in, whatever its texts share with the
// symbol before it or with its own signature, and a copy that adds a symbol
// leaves the list it was copied from as it was.
TEST(SymbolListRecords, GiveBackEverySymbolAsItWentIn) {
    const std::string longName(70000, 'n');
    const std::vector<SourceSymbol> symbols = {
        {"run", SymbolKind::Method, 3, 4, "Widget", "run(int count)", std::nullopt},
        {"stop", SymbolKind::Method, 5, 4, "Widget", "void stop()", std::nullopt},  // the name is not its start
        {"Widget", SymbolKind::Class, 1, 6, std::nullopt, "Widget extends Base", "Base"},
        {"Gadget", SymbolKind::Class, 9, 6, "Widget", "Gadget", "Base"},
        {"Gizmo", SymbolKind::Class, 12, 0, "Widgets", "Gizmo", "Bas"},  // close to the texts before, not the same
        {"", SymbolKind::Constant, 13, 0, "", "", ""},
        {"x", SymbolKind::Constant, 14, 0, std::nullopt, "", std::nullopt},
        {"grüße", SymbolKind::Function, 15, 2, std::nullopt, "grüße()", std::nullopt},
        {longName, SymbolKind::Function, 16, 0, std::nullopt, longName + "()", std::nullopt},
        {longName + "m", SymbolKind::Function, 4'000'000'000, 4'000'000'000, std::nullopt, "m", std::nullopt},
    };
    const SymbolList list(symbols);
    ASSERT_EQ(list.size(), symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i], symbols[i]);
        EXPECT_EQ(list.name(i), symbols[i].name);
        EXPECT_EQ(list.kind(i), symbols[i].kind);
        EXPECT_EQ(list.line(i), symbols[i].line);
        EXPECT_EQ(list.parent(i), symbols[i].parent);
    }
    EXPECT_EQ(std::vector<SourceSymbol>(list.begin(), list.end()), symbols);

    SymbolList grown = list;
    grown.push_back({"more", SymbolKind::Function, 20, 0, "Widget", "more", std::nullopt});
    ASSERT_EQ(grown.size(), symbols.size() + 1);
    EXPECT_EQ(list.size(), symbols.size());
    EXPECT_EQ(grown[symbols.size()].name, "more");
    EXPECT_EQ(grown[symbols.size()].container, "Widget");
    EXPECT_NE(grown, list);
    std::vector<SourceSymbol> changed = symbols;
    changed[3].parent = "Other";
    EXPECT_NE(SymbolList(changed), list);
    EXPECT_EQ(SymbolList(symbols), list);
    EXPECT_TRUE(SymbolList().empty());
}

// Replacing or removing one file keeps every other file's symbols where
// their names find them, in a table and in a copy made before the change.
TEST(SymbolTableUpdate, ChangingOneFileLeavesTheOthersSymbolsAsTheyWere) {
    SymbolTable table;
    table.update("a.toy", fileWith({"shared", "alpha"}));
    table.update("b.toy", fileWith({"Shared", "beta"}));
    table.update("c.toy", fileWith({"shared", "gamma"}));
    const SymbolTable before(table);
    table.update("b.toy", fileWith({"delta", "shared"}));
    table.update("a.toy", std::nullopt);
    expectRefsInto(table);
    expectRefsInto(before);

    const auto placesOf = [](const SymbolTable& t, std::string_view key) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        if (const NamedRefs refs = t.named(key))
            for (const SymbolRef& ref : *refs) out.emplace_back(ref.path() + ":" + std::string(ref.name()), ref.line());
        return out;
    };
    using Places = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(placesOf(table, "shared"), (Places{{"c.toy:shared", 1}, {"b.toy:shared", 2}}));
    EXPECT_EQ(placesOf(table, "gamma"), (Places{{"c.toy:gamma", 2}}));
    EXPECT_EQ(placesOf(table, "alpha"), Places{});
    EXPECT_EQ(placesOf(table, "beta"), Places{});
    EXPECT_EQ(placesOf(table, "delta"), (Places{{"b.toy:delta", 1}}));
    EXPECT_EQ(placesOf(before, "shared"), (Places{{"a.toy:shared", 1}, {"b.toy:Shared", 1}, {"c.toy:shared", 1}}));
    EXPECT_EQ(placesOf(before, "beta"), (Places{{"b.toy:beta", 2}}));
    EXPECT_EQ(table.symbolCount, 4);
    EXPECT_EQ(before.symbolCount, 6);

    // A new file takes the number the removed one had: the copy's refs still
    // lead to the removed file's symbols.
    table.update("e.toy", fileWith({"epsilon", "shared"}));
    expectRefsInto(table);
    EXPECT_EQ(placesOf(table, "shared"), (Places{{"c.toy:shared", 1}, {"b.toy:shared", 2}, {"e.toy:shared", 2}}));
    EXPECT_EQ(placesOf(before, "shared"), (Places{{"a.toy:shared", 1}, {"b.toy:Shared", 1}, {"c.toy:shared", 1}}));
    EXPECT_EQ(placesOf(before, "alpha"), (Places{{"a.toy:alpha", 2}}));
}

// The refs of a name keep their order through growth, copies, moves and
// swaps between one ref held in place and an array; one ref costs no block.
TEST(SymbolRefsList, KeepsItsRefsInOrderHeldInPlaceOrInAnArray) {
    const auto listOf = [](std::size_t count) {
        SymbolRefs refs;
        for (std::size_t i = 0; i < count; ++i)
            refs.push_back(FileSymbol{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(10 * i)});
        return refs;
    };
    const auto pathsOf = [](const SymbolRefs& refs) {
        std::vector<std::uint32_t> out;
        for (const FileSymbol& ref : refs) out.push_back(ref.file * 100 + ref.index);
        return out;
    };
    const auto first = [](std::size_t count) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < count; ++i) out.push_back(i * 100 + 10 * i);
        return out;
    };
    for (std::size_t count : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(count);
        SymbolRefs refs = listOf(count);
        EXPECT_EQ(refs.size(), count);
        EXPECT_EQ(refs.empty(), count == 0);
        EXPECT_EQ(pathsOf(refs), first(count));

        const SymbolRefs copy(refs);
        SymbolRefs moved(std::move(refs));
        EXPECT_TRUE(refs.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
        EXPECT_EQ(pathsOf(copy), first(count));
        EXPECT_EQ(pathsOf(moved), first(count));

        for (std::size_t other : {0u, 1u, 4u}) {
            SymbolRefs a = listOf(count);
            SymbolRefs b = listOf(other);
            a.swap(b);
            EXPECT_EQ(pathsOf(a), first(other));
            EXPECT_EQ(pathsOf(b), first(count));
            a = b;
            EXPECT_EQ(pathsOf(a), first(count));
            EXPECT_EQ(pathsOf(b), first(count));
        }
    }
    const SymbolRefs one = listOf(1);
    const auto* at = reinterpret_cast<const unsigned char*>(&one[0]);
    const auto* self = reinterpret_cast<const unsigned char*>(&one);
    EXPECT_TRUE(at >= self && at < self + sizeof one);
    EXPECT_EQ(sizeof(SymbolRefs), 16u);
}

// A key gives back its texts and the places the file finder scores by,
// those of a long name too, and keeps them through a compaction; a lower
// form that differs is kept right after the key.
TEST(SymbolTableKeys, AKeyKeepsItsTextsAndPlacesInTwentyFourBytes) {
    EXPECT_EQ(sizeof(NameKey), 24u);
    std::string pooled = "ab/cd.x";
    const std::uint32_t length = 3;
    pooled.append(reinterpret_cast<const char*>(&length), sizeof length);
    pooled += "xyz";
    const NameKey differs(pooled.data(), 7, true);
    EXPECT_EQ(differs.path(), "ab/cd.x");
    EXPECT_EQ(differs.lower(), "xyz");
    EXPECT_EQ(differs.pooled(), pooled);
    EXPECT_EQ(differs.mask(), FileFinder::mask("xyz"));

    const std::string longName = std::string(70000, 'a') + "/Long.Name";
    SymbolTable table;
    table.update("a.toy", fileWith({longName, "short/key.h", "gone"}));
    table.update("a.toy", fileWith({longName, "short/key.h"}));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (const std::string& name : {lowercased(longName), std::string("short/key.h")}) {
            const NameKey& key = table.keys[table.keySlot.at(name, table.keys)];
            EXPECT_EQ(key.path(), name);
            EXPECT_EQ(key.lower(), name);
            EXPECT_TRUE(key.live());
            EXPECT_EQ(key.nameStart(), FileFinder::nameStartOf(name));
            EXPECT_EQ(key.stemEnd(), FileFinder::stemEndOf(name, FileFinder::nameStartOf(name)));
        }
        EXPECT_GT(table.keys[0].nameStart(), 0xffffu);
        EXPECT_EQ(SymbolSearch::search(table, "long.name", 5, "r").size(), 1u);
        table.compactKeys();  // one dead key of three
    }
    EXPECT_EQ(table.keys.size(), 2u);
}

// Every name key finds its slot, through the growth of the table, a
// compaction and a copy; a key without one finds none; a key costs at most
// 16 bytes of slots.
TEST(SymbolTableSlots, EveryNameKeyFindsItsSlotAndNoOtherDoes) {
    SymbolTable table;
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("name" + std::to_string(i));
    table.update("a.toy", fileWith(std::vector<std::string>(names.begin(), names.begin() + 2500)));
    table.update("b.toy", fileWith(std::vector<std::string>(names.begin() + 2500, names.end())));
    const auto expectSlots = [](const SymbolTable& t, std::size_t count) {
        ASSERT_EQ(t.keySlot.size(), count);
        ASSERT_EQ(t.keys.size(), count);
        for (std::size_t i = 0; i < t.keys.size(); ++i) ASSERT_EQ(t.keySlot.find(t.keys[i].path(), t.keys), i);
        for (const char* absent : {"", "name", "name5000", "Name1", "name1 "})
            EXPECT_EQ(t.keySlot.find(absent, t.keys), std::nullopt) << absent;
        EXPECT_THROW((void)t.keySlot.at("name5000", t.keys), std::out_of_range);
        EXPECT_LE(t.keySlot.bytes(), 16 * count);
    };
    expectSlots(table, 5000);
    const SymbolTable copy(table);
    table.update("a.toy", std::nullopt);
    table.compactKeys();
    expectSlots(table, 2500);
    EXPECT_EQ(table.keySlot.at("name2500", table.keys), 0u);
    expectSlots(copy, 5000);
    // Filing a key again keeps its first slot.
    table.keySlot.emplace("name2500", 7, table.keys);
    EXPECT_EQ(table.keySlot.at("name2500", table.keys), 0u);
    EXPECT_EQ(table.keySlot.size(), 2500u);
}

TEST(SymbolTablePaths, SetPathsRebuildsTheFileNameIndex) {
    SymbolTable table;
    table.setPaths({});  // same (empty) list but no file-name index yet: still counts
    EXPECT_EQ(table.revision, 1);
    table.setPaths({"a/Main.toy", "b/main.toy"});
    EXPECT_EQ(table.revision, 2);
    EXPECT_EQ(table.byFileName.at("main.toy"), (std::vector<std::string>{"a/Main.toy", "b/main.toy"}));
    table.setPaths({"a/Main.toy", "b/main.toy"});
    EXPECT_EQ(table.revision, 2);
    EXPECT_EQ(SymbolTable::countExtensions({"a.TOY", "b.toy", "Makefile", ".bashrc", "x/y.d.ts"}),
              (std::map<std::string, std::int64_t>{{"toy", 2}, {"ts", 1}}));
}

// A module's files are found through the files named as its last part or
// as an index file: every way a path can end the module (a folder's index,
// __init__ or mod file, a declaration file, letter case, letters outside
// ASCII, a name without an extension or only one), whole or after a "/",
// gives what a look at every file of the root gives, through changes of the
// files and in a copy.
TEST(SymbolTableWorld, ModulesFindTheFilesAReadingOfEveryFileFinds) {
    const std::vector<std::string> paths = {
        "src/widget.ts",
        "src/Widget.tsx",
        "types/widget.d.ts",
        "lib/widget/index.ts",
        "lib/widget/Index.JS",
        "pkg/widget/__init__.py",
        "crate/widget/mod.rs",
        "src/widgets.ts",
        "src/my-widget.ts",
        "src/app/widget.ts",
        "Makefile",
        "src/.eslintrc",
        "docs/\u00C4rger/\u0130ndex.md",
        "docs/\u00E4rger.md",
        "src/index.ts",
        "a.b/c",
        "widget",
        "deep/a/b/c/widget.vue",
    };
    SymbolTable table;
    for (const std::string& path : paths) table.update(path, fileWith({"x"}));
    const auto everyFile = [](const SymbolTable& t, const TypeRef& ref) {
        std::vector<std::string> found;
        if (!ref.module) return found;
        const DefinitionEngine::ModuleMatcher matches(ref);
        for (const auto& [path, file] : t.files)
            if (matches(DefinitionEngine::fileStem(path))) found.push_back(path);
        std::sort(found.begin(), found.end());
        return found;
    };
    std::vector<TypeRef> refs = {TypeRef{.name = "widget"}};
    for (const char* module :
         {"widget", "WIDGET",          "src/widget",      "lib/widget", "widget/index", "app/widget", "a/b/c/widget",
          "rger",   "docs/\u00E4rger", "docs/\u00C4RGER", "\u00E4rger", "index",        "src",        "",
          "/",      "widget/",         "makefile",        "src/",       ".eslintrc",    "a.b/c",      "c",
          "idget",  "s/widget"})
        for (const bool exact : {false, true}) refs.push_back(TypeRef{.name = "x", .module = module, .exact = exact});
    const auto check = [&](const SymbolTable& t) {
        for (const TypeRef& ref : refs) {
            SCOPED_TRACE((ref.module ? *ref.module : "(none)") + (ref.exact ? " exact" : ""));
            EXPECT_EQ(t.pathsMatching(ref), everyFile(t, ref));
        }
    };
    check(table);
    EXPECT_EQ(table.pathsMatching(TypeRef{.name = "x", .module = "widget"}).size(), 10u);
    // A file set, changed or removed after a question is found, or no more.
    table.update("src/other/widget.py", fileWith({"y"}));
    table.update("lib/widget/index.ts", std::nullopt);
    table.update("src/Widget.tsx", fileWith({"z"}));
    check(table);
    EXPECT_EQ(table.pathsMatching(TypeRef{.name = "x", .module = "widget"}).size(), 10u);
    const SymbolTable copy = table;
    table.update("src/widget.ts", std::nullopt);
    check(copy);
    check(table);
    EXPECT_EQ(copy.pathsMatching(TypeRef{.name = "x", .module = "src/widget"}),
              (std::vector<std::string>{"src/Widget.tsx", "src/widget.ts"}));
    EXPECT_EQ(table.pathsMatching(TypeRef{.name = "x", .module = "src/widget"}),
              std::vector<std::string>{"src/Widget.tsx"});
}

TEST(SymbolTableWorld, TypesFilesAndRegistrationsByKey) {
    ToyRoot root;
    root.add("src/Widget.toy", "class Widget\nclass widget extends Widget\nregister views admin_panel\n");
    root.add("types/widget.d.ts", "");
    root.add("lib/Util.toy", "fn util\nregister tag x-button\n");

    const auto types = root.table.types("WIDGET");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].facts.name, "Widget");
    EXPECT_EQ(types[1].facts.line, 2);
    EXPECT_TRUE(root.table.types("nothing").empty());

    EXPECT_EQ(root.table.pathsNamed("WIDGET.TOY"), std::vector<std::string>{"src/Widget.toy"});
    // A declaration file and a source file of one module both match.
    EXPECT_EQ(root.table.pathsMatching(TypeRef{.name = "", .module = "widget"}),
              (std::vector<std::string>{"src/Widget.toy", "types/widget.d.ts"}));
    EXPECT_TRUE(root.table.pathsMatching(TypeRef{.name = "widget"}).empty());

    const auto views = root.table.registrations(RegistrationKind::Views, "admin-panel");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].first, "src/Widget.toy");
    EXPECT_EQ(root.table.registrations(RegistrationKind::Views, "adminpanel").size(), 1u);
    EXPECT_TRUE(root.table.registrations(RegistrationKind::Tag, "admin-panel").empty());
    EXPECT_EQ(root.table.registrations(RegistrationKind::Tag, "X_Button").size(), 1u);
}

}  // namespace
}  // namespace tolvan
