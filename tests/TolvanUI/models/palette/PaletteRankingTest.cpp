/*
 * Checks how the palette reads a query and orders its entries. parseScope splits a query into an
 * optional group and the remaining text; results applies that to a catalogue, with a repository to
 * narrow branches, and returns the entries to show. The tests use small made-up catalogues and
 * compare ids, so a failure shows the order at a glance. Preset scores, given to files and symbols
 * here, take the place of a match on the title.
 */
#include "TolvanUI/models/palette/PaletteRanking.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Group = PaletteItem::Group;

// Without a score the entry has to earn its place by matching its title; with one it stays in
// whatever the text says.
PaletteItem rankingItem(std::string id, Group group, QString title, std::optional<std::int64_t> score = std::nullopt,
                        std::optional<std::string> repo = std::nullopt) {
    PaletteItem item;
    item.id = std::move(id);
    item.group = group;
    item.title = std::move(title);
    item.score = score;
    item.repo = std::move(repo);
    return item;
}

std::vector<std::string> rankingIds(const std::vector<PaletteItem>& items) {
    std::vector<std::string> ids;
    for (const PaletteItem& item : items) ids.push_back(item.id);
    return ids;
}

TEST(PaletteRankingTest, ParsesScopePrefixes) {
    struct Case {
        QString query;
        std::optional<Group> group;
        QString text;
    };
    // A prefix counts only as the first character after leading blanks: "  >new" gives the actions
    // and "new", while "a>" stays plain text. Spaces, tabs and the wide Unicode space are trimmed,
    // but a line feed is not, so "x\n" keeps it.
    const Case cases[] = {
        {"   ", std::nullopt, ""},
        {">", Group::Actions, ""},
        {"> new", Group::Actions, "new"},
        {"  >new", Group::Actions, "new"},
        {"a>", std::nullopt, "a>"},
        {"%x", std::nullopt, "%x"},
        {"# ", Group::Cards, ""},
        {"@users", Group::Tables, "users"},
        {":main", Group::Branches, "main"},
        {"/src", Group::Files, "src"},
        {"*run", Group::Symbols, "run"},
        {"?select", Group::History, "select"},
        {QString::fromUtf8("\t\u2003x "), std::nullopt, "x"},
        {"x\n", std::nullopt, "x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const PaletteScope scope = PaletteRanking::parseScope(c.query);
        EXPECT_EQ(scope.group, c.group);
        EXPECT_EQ(scope.text, c.text);
    }
}

// Holds more tables and symbols than the limits let through: ten tables against the eight of an
// empty query, eight symbols against the five of an unscoped one.
std::vector<PaletteItem> rankingCatalogue() {
    std::vector<PaletteItem> items;
    items.push_back(rankingItem("a.note", Group::Actions, "New Note"));
    items.push_back(rankingItem("a.workspace", Group::Actions, "New Workspace"));
    items.push_back(rankingItem("w.1", Group::Cards, "users"));
    items.push_back(rankingItem("i.1", Group::Investigations, "Release notes"));
    for (int i = 0; i < 10; ++i)
        items.push_back(rankingItem("t." + std::to_string(i), Group::Tables, "table" + QString::number(i)));
    items.push_back(rankingItem("b.r1.main", Group::Branches, "main", std::nullopt, "r1"));
    items.push_back(rankingItem("b.r2.main", Group::Branches, "main", std::nullopt, "r2"));
    items.push_back(rankingItem("f.r:src/new.txt", Group::Files, "src/new.txt", 3));
    // No query below matches this title, so its place in the results comes from the preset score
    // alone.
    items.push_back(rankingItem("f.r:zzz", Group::Files, "zzz", 2));
    for (int i = 0; i < 8; ++i)
        items.push_back(rankingItem("s." + std::to_string(i), Group::Symbols, "newThing" + QString::number(i), 10 + i));
    items.push_back(rankingItem("h.1", Group::History, "select new"));
    return items;
}

TEST(PaletteRankingTest, RanksAndGroups) {
    // An empty repoScope leaves the branches of both repositories in; "r2" keeps the second "main"
    // and drops the first.
    struct Case {
        const char* name;
        QString query;
        std::optional<std::string> repoScope;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty: actions, cards, saved workspaces, 8 tables",
         "",
         std::nullopt,
         {"a.note", "a.workspace", "w.1", "i.1", "t.0", "t.1", "t.2", "t.3", "t.4", "t.5", "t.6", "t.7"}},
        {"actions scope, catalogue order", ">", std::nullopt, {"a.note", "a.workspace"}},
        {"branches of one repository", ":", std::string("r2"), {"b.r2.main"}},
        {"scoped ranking", "> work", std::nullopt, {"a.workspace"}},
        // Files keep their preset scores even without a match; the five best
        // symbols come right after the last file, whatever their scores.
        {"unscoped: symbols after the files",
         "new",
         std::nullopt,
         {"a.note", "a.workspace", "h.1", "f.r:src/new.txt", "f.r:zzz", "s.7", "s.6", "s.5", "s.4", "s.3"}},
        // Preset scores are never dropped for not matching.
        {"symbols scope keeps every scored symbol",
         "*newthing1",
         std::nullopt,
         {"s.7", "s.6", "s.5", "s.4", "s.3", "s.2", "s.1", "s.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rankingIds(PaletteRanking::results(rankingCatalogue(), c.query, c.repoScope)), c.expected);
    }
}

TEST(PaletteRankingTest, EqualScoresKeepCatalogueOrderAndTheBestGroupLeads) {
    // Tables are listed first, but the action is an exact match and its group moves ahead. Within
    // the tables t.c wins, while t.a and t.b score the same and stay in the order they were added.
    std::vector<PaletteItem> items;
    items.push_back(rankingItem("t.a", Group::Tables, "orders_x"));
    items.push_back(rankingItem("t.b", Group::Tables, "orders_y"));
    items.push_back(rankingItem("t.c", Group::Tables, "ordersz"));
    items.push_back(rankingItem("a.x", Group::Actions, "orders"));  // equal: the best single match
    EXPECT_EQ(rankingIds(PaletteRanking::results(items, "orders", std::nullopt)),
              (std::vector<std::string>{"a.x", "t.c", "t.a", "t.b"}));
}

TEST(PaletteRankingTest, CapsAtSixtyWithTheKeptSymbols) {
    std::vector<PaletteItem> items;
    for (int i = 0; i < 100; ++i) items.push_back(rankingItem("t." + std::to_string(i), Group::Tables, "name"));
    for (int i = 0; i < 9; ++i) items.push_back(rankingItem("s." + std::to_string(i), Group::Symbols, "name", 1));
    const auto ranked = PaletteRanking::results(items, "name", std::nullopt);
    // The sixty places are 55 tables and five symbols: the symbols keep their places although a
    // hundred tables match, so the last table is t.54.
    ASSERT_EQ(ranked.size(), 60u);
    EXPECT_EQ(ranked[54].id, "t.54");
    EXPECT_EQ(ranked[55].id, "s.0");  // no files: the symbols at the end
    EXPECT_EQ(ranked[59].id, "s.4");
    // Asked for by prefix, the symbols lose the limit of five and all nine come back.
    EXPECT_EQ(PaletteRanking::results(items, "*name", std::nullopt).size(), 9u);
}

}  // namespace
}  // namespace tolvan::ui
