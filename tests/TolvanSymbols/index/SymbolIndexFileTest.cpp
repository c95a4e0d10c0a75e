/*
 * Checks the binary form of a symbol table: encodeSymbolTable writes it for a root, and
 * decodeSymbolTable gives the table back only for that root and for bytes that hold together.
 * Several tests decode the same bytes twice, once handing over a shared owner, so that texts and
 * facts are read in place, and once without, so that they are copied; both results must agree.
 * Later tests put bytes together by hand from strings, a body and the strings' places, to try
 * single numbers and references.
 */
#include "TolvanSymbols/index/SymbolIndexFile.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// The sample mixes forms that are easy to lose on the way: optional fields set and unset, negative
// lines and columns, an mtime with a fraction, a file with neither symbols nor facts (README) and
// a path without a file entry (src/other.rb). Tests below rely on its contents, such as two
// symbols and one Views registration for admin, so an addition here can change their numbers.
SymbolTable sampleTable() {
    SymbolTable table;
    FileFacts facts;
    facts.types.push_back(TypeFacts{"Widget",
                                    "",
                                    SymbolKind::Class,
                                    3,
                                    {TypeRef{"Base", "app/base", true, true, "base.ts", true}},
                                    {TypeRef{.name = "Drawable"}},
                                    {MemberFacts{"draw", SymbolKind::Method, 5, true, {TypeRef{.name = "Canvas"}}},
                                     MemberFacts{"size", SymbolKind::Method, 6, false, {}, true},
                                     MemberFacts{"width", SymbolKind::Method, 7, true, {}, true}}});
    facts.functions.push_back(MemberFacts{"helper", SymbolKind::Function, -2, false, {}});
    facts.registrations.push_back(Registration{RegistrationKind::Views, "admin", std::nullopt,
                                               TypeRef{.name = "M", .module = "admin"}, "tpl/admin", 9});
    facts.registrations.push_back(Registration{RegistrationKind::Tag, "x-btn", TypeRef{.name = "Btn"}, {}, {}, 10});
    table.update("src/widget.ts", SymbolFile{1712345678.123456789,
                                             4096,
                                             {{"Widget", SymbolKind::Class, 3, 6, std::nullopt, "class Widget", "Base"},
                                              {"draw", SymbolKind::Method, -5, -1, "Widget", "draw()", std::nullopt}},
                                             facts,
                                             "typescript@0.23"});
    table.update("README", SymbolFile{2.0, 0, {}, std::nullopt, ""});
    table.setPaths({"README", "src/widget.ts", "src/other.rb"});
    return table;
}

TEST(SymbolIndexFile, RoundTripsTheTable) {
    const SymbolTable table = sampleTable();
    const std::string bytes = encodeSymbolTable(table, "/home/me/proj");
    const std::optional<SymbolTable> back = decodeSymbolTable(bytes, "/home/me/proj");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files, table.files);
    EXPECT_EQ(back->paths, table.paths);
    EXPECT_EQ(back->root, "/home/me/proj");
    // Extensions are counted over the paths, not over the scanned files: src/other.rb counts
    // although it has no entry, and README adds nothing.
    EXPECT_EQ(back->extensions, (std::map<std::string, std::int64_t>{{"rb", 1}, {"ts", 1}}));
    // The derived maps are rebuilt on reading.
    EXPECT_EQ(back->symbolCount, 2);
    // Keys are folded: Widget is found in lower case, and the tag x-btn is filed without its dash.
    EXPECT_EQ(back->named("widget")->size(), 1u);
    EXPECT_EQ(back->registered.at("xbtn"), std::vector<std::string>{"src/widget.ts"});
    EXPECT_EQ(back->byFileName.at("widget.ts"), std::vector<std::string>{"src/widget.ts"});
    // Re-encoding the decoded table for the same root gives a file that decodes the same.
    EXPECT_EQ(decodeSymbolTable(encodeSymbolTable(*back, "/home/me/proj"), "/home/me/proj")->files, table.files);
}

// Read in place, a table's symbol texts are the file's own bytes, which the
// table keeps for as long as it or a copy of it lives; a file whose texts
// were repaired (not valid UTF-8) holds copies and reads the same.
TEST(SymbolIndexFile, ReadsTheTextsInPlaceForAsLongAsTheTableLives) {
    SymbolTable table = sampleTable();
    // Longer than 65535 bytes, so a length kept in 16 bits could not hold it.
    const std::string longName(70000, 'w');
    table.update("long.ts", SymbolFile{1,
                                       1,
                                       {{longName, SymbolKind::Function, 1, 0, std::nullopt, "f", std::nullopt}},
                                       std::nullopt,
                                       "typescript@0.23"});
    // The literals are split after \xff because a hex escape takes in every hex digit that
    // follows, and d is one.
    table.update("bad.ts", SymbolFile{1,
                                      1,
                                      {{"b\xff"
                                        "d",
                                        SymbolKind::Function, 1, 0, "C\xfe",
                                        "b\xff"
                                        "d()",
                                        std::nullopt}},
                                      std::nullopt,
                                      "typescript@0.23"});
    // The bytes sit behind a shared_ptr so that a table can share their ownership. After the reset
    // below, data stays valid only as long as a table holds on to them.
    auto bytes = std::make_shared<const std::string>(encodeSymbolTable(table, "/r"));
    const std::string_view data = *bytes;
    // std::less_equal orders even pointers into unrelated buffers, where the built-in comparison
    // promises no useful answer, and a copied text lies in just such a buffer.
    const auto inData = [data](std::string_view text) {
        return std::less_equal<>()(data.data(), text.data()) &&
               std::less_equal<>()(text.data() + text.size(), data.data() + data.size());
    };
    // Passing the owner allows reading in place; the call after it gets a bare view, so its table
    // has to copy.
    std::optional<SymbolTable> read = decodeSymbolTable(data, "/r", bytes);
    const std::optional<SymbolTable> copied = decodeSymbolTable(data, "/r");
    ASSERT_TRUE(read);
    ASSERT_TRUE(copied);
    bytes.reset();  // the table holds the bytes now

    EXPECT_EQ(read->files, copied->files);
    const SymbolList& widget = read->files.at("src/widget.ts").symbols;
    EXPECT_TRUE(inData(widget.name(0)) && inData(widget.signature(1)) && inData(*widget.container(1)));
    EXPECT_EQ(widget.parent(0), "Base");
    EXPECT_TRUE(inData(read->files.at("long.ts").symbols.name(0)));
    EXPECT_EQ(read->files.at("long.ts").symbols.name(0), longName);
    const SymbolList& bad = read->files.at("bad.ts").symbols;
    // The repair puts the three bytes of U+FFFD where one invalid byte stood, so this text cannot
    // be a view of the file.
    EXPECT_FALSE(inData(bad.name(0)));
    EXPECT_EQ(bad[0], (SourceSymbol{"b\uFFFDd", SymbolKind::Function, 1, 0, "C\uFFFD", "b\uFFFDd()", std::nullopt}));
    EXPECT_FALSE(inData(copied->files.at("src/widget.ts").symbols.name(0)));

    // A copy outlives the table it was made from, and adds to its own list.
    SymbolTable copy(*read);
    // Now only the copy can keep the bytes alive. If copying a table did not share their owner,
    // the comparison below would read freed memory.
    read.reset();
    EXPECT_EQ(copy.files, copied->files);
    // The entry is taken out by value, grown and put back through update, after which named finds
    // the new symbol. The two older ones must read the same although they came from the file's
    // bytes.
    SymbolFile grown = copy.files.at("src/widget.ts");
    grown.symbols.push_back({"more", SymbolKind::Method, 9, 2, "Widget", "more()", std::nullopt});
    copy.update("src/widget.ts", grown);
    EXPECT_EQ(copy.files.at("src/widget.ts").symbols.size(), 3u);
    EXPECT_EQ(copy.files.at("src/widget.ts").symbols[0], copied->files.at("src/widget.ts").symbols[0]);
    EXPECT_EQ(copy.named("more")->size(), 1u);
    EXPECT_EQ((*copy.named("draw"))[0].symbol(), copied->files.at("src/widget.ts").symbols[1]);
}

// Read in place, a file's facts hold none of the box's memory and answer
// every question as the facts they were written from, texts that were not
// valid UTF-8 with U+FFFD as a copy reads them.
TEST(SymbolIndexFile, FactsReadInPlaceAnswerAsTheFactsTheyWereWrittenFrom) {
    SymbolTable table = sampleTable();
    FileFacts header;
    // A macro is held as a type whose name starts with "(macro) " and whose interfaces carry the
    // refs in when. The prefix keeps the macro LIMIT apart from the function limit in the same
    // file.
    const auto macro = [](std::string name, std::int64_t line, std::vector<TypeRef> when) {
        return TypeFacts{.name = "(macro) " + name,
                         .module = "",
                         .kind = SymbolKind::Constant,
                         .line = line,
                         .interfaces = std::move(when)};
    };
    const TypeRef guard{.name = "A_H", .module = "-", .caseSensitive = true};
    // The order and number matter below: the name in need of repair is read back as types[4], and
    // the memory check counts on five entries. LIMIT stands twice with different refs, so one name
    // must give two answers.
    header.types = {macro("A_H", 1, {guard}), macro("LIMIT", 2, {guard}),
                    macro("LIMIT", 4, {guard, TypeRef{.name = "BIG", .module = "+", .caseSensitive = true}}),
                    macro("wrap", 5, {}),
                    TypeFacts{.name = "B\xff"
                                      "d",
                              .line = 6}};
    header.functions = {MemberFacts{"limit", SymbolKind::Function, 7, false, {TypeRef{.name = "int"}}},
                        MemberFacts{"other", SymbolKind::Function, 8, false, {}}};
    table.update("a.h",
                 SymbolFile{1,
                            1,
                            {{"A_H", SymbolKind::Constant, 1, 8, std::nullopt, "#define A_H", std::nullopt},
                             {"LIMIT", SymbolKind::Constant, 2, 8, std::nullopt, "#define LIMIT 1", std::nullopt},
                             {"limit", SymbolKind::Function, 7, 4, std::nullopt, "int limit()", std::nullopt}},
                            header,
                            "cpp@1"});
    auto bytes = std::make_shared<const std::string>(encodeSymbolTable(table, "/r"));
    std::optional<SymbolTable> read = decodeSymbolTable(*bytes, "/r", bytes);
    const std::optional<SymbolTable> copied = decodeSymbolTable(*bytes, "/r");
    ASSERT_TRUE(read);
    ASSERT_TRUE(copied);
    bytes.reset();
    const SymbolTable copy = *read;
    read.reset();  // the copy keeps the bytes

    EXPECT_TRUE(copy.files.at("a.h").facts.isInPlace());
    // Facts read in place own no memory, while the copied ones must hold at least the five
    // TypeFacts of a.h.
    EXPECT_EQ(copy.files.at("a.h").facts.bytes(), 0u);
    EXPECT_FALSE(copied->files.at("a.h").facts.isInPlace());
    EXPECT_GT(copied->files.at("a.h").facts.bytes(), 5 * sizeof(TypeFacts));
    EXPECT_EQ(copy.files, copied->files);
    // A file written without facts must come back without them, not with an empty set.
    EXPECT_FALSE(copy.files.at("README").facts);
    EXPECT_EQ(copy.files.at("a.h").facts.value()->types[4].name, "B\uFFFDd");
    EXPECT_EQ(copy.types("b\uFFFDd").size(), 1u);
    // Among these are a name in other letter case, one that occurs only as a ref (BIG), one that
    // is a function but no type (limit) and one declared nowhere.
    for (const char* name : {"(macro) LIMIT", "(MACRO) limit", "(macro) A_H", "(macro) wrap", "(macro) BIG", "Widget",
                             "widget", "b\uFFFDd", "limit", "nothing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(copy.types(name), copied->types(name));
        // The table that was never written still holds the raw byte \xff, so the repaired name is
        // compared only between the two tables that were read.
        if (std::string_view(name) != "b\uFFFDd") EXPECT_EQ(copy.types(name), table.types(name));
        EXPECT_EQ(copy.functions(name), copied->functions(name));
        EXPECT_EQ(copy.functions(name), table.functions(name));
    }
    EXPECT_EQ(copy.types("(macro) limit").size(), 2u);
    EXPECT_EQ(copy.functions("limit").size(), 1u);
    for (const auto kind : {RegistrationKind::Tag, RegistrationKind::Views})
        for (const char* name : {"x-btn", "admin", "a_dmin"}) {
            // The spelling a_dmin checks that all three tables fold a name alike, whatever the
            // answer is; the count after the loop pins the plain spelling.
            EXPECT_EQ(copy.registrations(kind, name), table.registrations(kind, name));
            EXPECT_EQ(copy.registrations(kind, name), copied->registrations(kind, name));
        }
    EXPECT_EQ(copy.registrations(RegistrationKind::Views, "admin").size(), 1u);
}

// Types asked for within some modules are those of the name in those
// modules, in the order every type of the name comes: read in place (the
// others never decoded), read from a copy and as the scan gave them, a
// module that is no UTF-8 compared repaired.
TEST(SymbolIndexFile, TypesWithinModulesAreThoseOfTheNameInThem) {
    SymbolTable table;
    const auto moduleType = [](std::string module, std::int64_t line) {
        return TypeFacts{.name = "(module)",
                         .module = std::move(module),
                         .kind = SymbolKind::Type,
                         .line = line,
                         .members = {MemberFacts{"run", SymbolKind::Function, line + 1, false, {}}}};
    };
    // The module type comes before another type, after one, twice in one file, and with a module
    // that is not valid UTF-8, so a search that skips entries has to step over each of these
    // layouts.
    const std::vector<std::pair<std::string, std::vector<TypeFacts>>> files = {
        {"src/a.ts", {moduleType("src/a", 1), TypeFacts{.name = "Widget", .module = "src/a", .line = 3}}},
        {"src/b.ts", {TypeFacts{.name = "widget", .module = "src/b", .line = 2}, moduleType("src/b", 5)}},
        {"lib/a/index.ts", {moduleType("lib/a/index", 7), moduleType("lib/a/index", 9)}},
        {"bad.ts", {moduleType("b\xff", 4)}},
    };
    for (const auto& [path, types] : files) {
        FileFacts facts;
        facts.types = types;
        table.update(
            path,
            SymbolFile{
                1, 1, {{"x", SymbolKind::Function, 1, 0, std::nullopt, "x", std::nullopt}}, facts, "typescript@1"});
    }
    auto bytes = std::make_shared<const std::string>(encodeSymbolTable(table, "/r"));
    const std::optional<SymbolTable> read = decodeSymbolTable(*bytes, "/r", bytes);
    const std::optional<SymbolTable> copied = decodeSymbolTable(*bytes, "/r");
    ASSERT_TRUE(read);
    ASSERT_TRUE(copied);
    ASSERT_TRUE(read->files.at("src/a.ts").facts.isInPlace());
    // Later checks pick from this list by index: 3 keeps the modules under src/, 5 the repaired
    // spelling of the bad module and 6 its raw one. Add new predicates at the end.
    const std::vector<std::function<bool(std::string_view)>> keeps = {
        [](std::string_view) { return true; },
        [](std::string_view) { return false; },
        [](std::string_view m) { return m == "src/a"; },
        [](std::string_view m) { return m.starts_with("src/"); },
        [](std::string_view m) { return m == "lib/a/index"; },
        [](std::string_view m) { return m == "b\uFFFD"; },
        [](std::string_view m) { return m == "b\xff"; },
    };
    for (const SymbolTable* t : std::vector<const SymbolTable*>{&table, &*read, &*copied})
        for (const char* name : {"(module)", "(MODULE)", "widget", "Widget", "nothing"})
            for (std::size_t k = 0; k < keeps.size(); ++k) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(k));
                // Filtering what types() gives sets the expected answer, so typesIn must keep the
                // order and the repeats too: lib/a/index has two types of the same name.
                std::vector<DeclaredType> expected = t->types(name);
                std::erase_if(expected, [&](const DeclaredType& d) { return !keeps[k](d.facts.module); });
                EXPECT_EQ(t->typesIn(name, keeps[k]), expected);
            }
    const auto within = read->typesIn("(module)", keeps[3]);
    ASSERT_EQ(within.size(), 2u);
    for (const DeclaredType& d : within) {
        EXPECT_EQ(d.path, d.facts.module + ".ts");
        EXPECT_EQ(d.facts.members.at(0).line, d.facts.line + 1);
    }
    // The bad module has one spelling per table: repaired in the one read back, raw in the one
    // built here.
    EXPECT_EQ(read->typesIn("(module)", keeps[5]).size(), 1u);
    EXPECT_EQ(table.typesIn("(module)", keeps[6]).size(), 1u);
}

// Read from a file, a table holds room for its distinct names only, however
// many symbols share them.
TEST(SymbolIndexFile, AReadTableHoldsRoomForItsNamesOnly) {
    // A thousand symbols share two names. The signatures of init all differ, so the file holds
    // many strings, yet the room for keys must follow the names alone.
    SymbolTable table;
    for (int i = 0; i < 500; ++i)
        table.update("f" + std::to_string(i) + ".ts",
                     SymbolFile{1,
                                1,
                                {{"init", SymbolKind::Function, 1, 0, std::nullopt, "init " + std::to_string(i), {}},
                                 {"run", SymbolKind::Function, 2, 0, std::nullopt, "run", std::nullopt}},
                                std::nullopt,
                                ""});
    const std::optional<SymbolTable> back = decodeSymbolTable(encodeSymbolTable(table, "/r"), "/r");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys.size(), 2u);
    // Capacity is checked as well as size, because a container grown by adding can keep spare
    // room. keySlot may take at most 16 * 8 = 128 bytes.
    EXPECT_LE(back->keys.capacity(), 2u);
    EXPECT_LE(back->keyRefs.capacity(), 2u);
    EXPECT_LE(back->keySlot.bytes(), 16u * 8u);
    EXPECT_EQ(back->named("run")->size(), 500u);
}

TEST(SymbolIndexFile, EmptyTableIsTwentyFiveBytes) {
    // The root's string, no paths, no files, then the one string's place.
    const std::string bytes = encodeSymbolTable(SymbolTable{}, "ab");
    // The first 17 bytes are 8 of magic, one each for version, string count and string length, 2
    // of text, and one each for root reference, path count, file count and place count. The 8-byte
    // place makes 25. Varints double a number that is not negative, so \x04 is length 2. The
    // length 17 is passed because the literal holds zero bytes.
    EXPECT_EQ(bytes, std::string("TVSYMIDX\x06\x02\x04"
                                 "ab\x02\x00\x00\x02",
                                 17) +
                         std::string(8, '\0'));
}

TEST(SymbolIndexFile, RefusesDamagedFiles) {
    const std::string good = encodeSymbolTable(sampleTable(), "/r");
    ASSERT_TRUE(decodeSymbolTable(good, "/r"));
    // The last 8 bytes are the last string's place.
    const auto offPlace = [](std::string bytes) {
        // A place is stored lowest byte first, so this moves it by exactly one.
        bytes[bytes.size() - 8] = static_cast<char>(bytes[bytes.size() - 8] + 1);
        return bytes;
    };
    const auto fewerPlaces = [](std::string bytes) {
        // Removes one whole place while the count in front of the places still includes it.
        bytes.resize(bytes.size() - 8);
        return bytes;
    };

    // The version is a varint right after the 8 bytes of magic: \x04 means 2 and \x08 means 4, the
    // neighbours of the 3 that the encoder writes as \x06.
    const auto withVersion = [&good](char version) {
        std::string bytes = good;
        bytes[8] = version;
        return bytes;
    };
    // The root must match exactly, letter case included: a table written for /r is refused for /R.
    const struct {
        const char* what;
        std::string bytes;
        const char* root;
    } refused[] = {
        {"other root", good, "/R"},
        {"extra byte", good + std::string(1, '\0'), "/r"},
        {"wrong magic", "TVSYMIDY" + good.substr(8), "/r"},
        {"version 2", withVersion('\x04'), "/r"},
        {"version 4", withVersion('\x08'), "/r"},
        {"shorter than the magic", good.substr(0, 7), "/r"},
        {"a string's place one byte off", offPlace(good), "/r"},
        {"one place too few", fewerPlaces(good), "/r"},
        {"empty", "", "/r"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeSymbolTable(c.bytes, c.root));
    }
    // Each shorter prefix down to a single byte must be refused; the empty input is in the list
    // above. ASSERT ends the test at the first prefix that is accepted.
    for (std::size_t cut = 1; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_FALSE(decodeSymbolTable(good.substr(0, good.size() - cut), "/r"));
    }
}

// The table of the strings' places that ends a file's body.
std::string placesOf(const std::vector<std::string>& strings) {
    std::string out;
    appendVarint(out, static_cast<std::int64_t>(strings.size()));
    // Offsets start at the first string's length varint, and each points at a length, not at the
    // text. For "/r" and "a" they are 0 and 3: one length byte and two of text lie between.
    std::uint64_t at = 0;
    for (const std::string& s : strings) {
        // Eight bytes, lowest first. With this fixed width, the place of any string can be found
        // without walking the ones before it.
        for (int b = 0; b < 8; ++b) out.push_back(static_cast<char>((at >> (8 * b)) & 0xFF));
        std::string length;
        appendVarint(length, static_cast<std::int64_t>(s.size()));
        at += length.size() + s.size();
    }
    return out;
}

// Builds a file by hand: strings, then a body of raw bytes and the places.
std::string handMade(std::vector<std::string> strings, std::string body) {
    // The places are worked out from the same strings, so a caller passes the body without them.
    // References in a body count from 1 and are doubled by the varint: the second string is \x04.
    // Reference 0 means none and is accepted only where a field is optional.
    return encodeSymbolFile(kSymbolFileMagic, kSymbolFileVersion, body + placesOf(strings), strings);
}

TEST(SymbolIndexFile, ChecksEveryReferenceFlagAndCount) {
    // strings: 1 "/r", 2 "a", 3 "", 4 "f", 5 "function", 6 "sig", 7 "bogus"
    const std::vector<std::string> strings{"/r", "a", "", "f", "function", "sig", "bogus"};
    const std::string mtime(8, '\0');
    // Wraps the parts under test in a valid file: root 1, no paths, one file with path 2, then
    // mtime, size, pack 3, symbols and the facts flag. The lengths given to std::string keep the
    // zero bytes, at which a plain literal would end.
    const auto file = [&](std::string symbols, std::string facts = std::string(1, '\0'),
                          std::string size = std::string(1, '\0')) {
        return std::string("\x02\x00\x02\x04", 4) + mtime + size + std::string("\x06", 1) + symbols + facts;
    };
    const std::string oneSymbol = std::string("\x02\x08\x0a\x02\x00\x00\x0c\x00", 8);  // f function 1 0 - sig -
    // Accepting the unaltered body first shows that a refusal of its variants below comes from the
    // byte that was changed.
    ASSERT_TRUE(decodeSymbolTable(handMade(strings, file(oneSymbol)), "/r"));

    // In these bodies \x10 is reference 8 in a table of 7 strings, \x0e is 7, a real string but no
    // kind, and \x01 is -1. The count \x7e claims 63 symbols with 58 bytes left: the facts flag,
    // the place count and 7 * 8 bytes of places.
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"signature reference 0", handMade(strings, file(std::string("\x02\x08\x0a\x02\x00\x00\x00\x00", 8)))},
        {"reference above the table", handMade(strings, file(std::string("\x02\x08\x0a\x02\x00\x00\x10\x00", 8)))},
        {"negative optional reference", handMade(strings, file(std::string("\x02\x08\x0a\x02\x00\x01\x0c\x00", 8)))},
        {"kind that is no case", handMade(strings, file(std::string("\x02\x08\x0e\x02\x00\x00\x0c\x00", 8)))},
        {"presence flag 2", handMade(strings, file(oneSymbol, std::string("\x04", 1)))},
        {"negative size", handMade(strings, file(oneSymbol, std::string(1, '\0'), "\x01"))},
        {"count above the bytes left", handMade(strings, file(std::string("\x7e", 1)))},
        {"string length above the bytes left", std::string("TVSYMIDX\x04\x02\x10"
                                                           "ab\x02\x00\x00",
                                                           14)},
        {"varint with a 10th high bit", std::string("TVSYMIDX\x04") + std::string(10, '\xff') + "\x00"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeSymbolTable(c.bytes, "/r"));
    }
}

TEST(SymbolIndexFile, VarintsAndOddButValidInput) {
    // Before it is cut into groups of 7 bits, low group first, n becomes 2n, and a negative n
    // becomes -2n - 1. So 63 turns into 126 and fits one byte, 64 turns into 128 and needs
    // \x80\x01, and INT64_MIN becomes the largest unsigned 64-bit number, which takes ten bytes.
    const struct {
        std::int64_t value;
        std::string bytes;
    } cases[] = {{0, std::string(1, '\0')},
                 {1, "\x02"},
                 {2, "\x04"},
                 {-1, "\x01"},
                 {63, "\x7e"},
                 {64, "\x80\x01"},
                 {INT64_MIN, "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out;
        appendVarint(out, c.value);
        EXPECT_EQ(out, c.bytes);
        SymbolFileReader reader(out);
        std::int64_t back = 0;
        ASSERT_TRUE(reader.integer(back));
        EXPECT_EQ(back, c.value);
    }
    // A redundant encoding of 1 is accepted; invalid UTF-8 reads with U+FFFD.
    // The reader views its bytes: they must outlive it.
    const std::string redundantBytes("\x82\x80\x00", 3);
    // The three bytes carry the groups 2, 0 and 0, which make 2 and unfold to 1; the shortest form
    // would be \x02 alone.
    SymbolFileReader redundant(redundantBytes);
    std::int64_t one = 0;
    EXPECT_TRUE(redundant.integer(one));
    EXPECT_EQ(one, 1);
    // The body says root 1, one path, reference 2, no files, so the repaired string comes back as
    // the only path.
    const auto table = decodeSymbolTable(handMade({"/r", "bad\xff"}, std::string("\x02\x02\x04\x00", 4)), "/r");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->paths, std::vector<std::string>{"bad\xEF\xBF\xBD"});
}

TEST(SymbolIndexFile, TypeRefFlagsUseTheLowThreeBits) {
    SymbolTable table;
    FileFacts facts;
    facts.functions.push_back(
        MemberFacts{"f", SymbolKind::Function, 1, false, {TypeRef{"T", std::nullopt, true, true, std::nullopt, true}}});
    table.update("a", SymbolFile{0, 0, {}, facts, ""});
    std::string bytes = encodeSymbolTable(table, "/r");
    // All three flags set make 7, which the varint doubles to \x0e. The search takes the first
    // such byte in the file, so this table must stay small enough that no length, count or
    // reference before the flags is 7.
    const std::size_t flags = bytes.find('\x0e');
    ASSERT_NE(flags, std::string::npos);
    // \x7e is 63, whose low three bits are still 7, so the type must read back unchanged.
    bytes[flags] = '\x7e';  // higher bits set: ignored
    const auto back = decodeSymbolTable(bytes, "/r");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files.at("a").facts->functions[0].type[0],
              (TypeRef{"T", std::nullopt, true, true, std::nullopt, true}));
}

}  // namespace
}  // namespace tolvan
