/*
 * Checks how the symbol status of several roots, the packs asked for and an install watch become
 * one activity line with an optional progress fraction. The helpers build roots and statuses with
 * few fields set, and a table feeds them to `IndexActivity::derive` together with a callback that
 * turns pack ids into names. A second test covers which packs count as installed. Order matters
 * throughout: roots and packs have list orders that differ from the sorted order of the maps and
 * sets beside them.
 */
#include "TolvanUI/models/window/IndexActivity.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// Uses the id as the name too, so an expected line such as "Indexing api" reads the same as the id
// in the case. The id is copied before it is moved into the name; the other way round the root
// could end up with an empty id.
FileRoot projectRoot(std::string id) {
    FileRoot root;
    root.id = id;
    root.name = std::move(id);
    return root;
}

// The zero defaults stand for work whose size is not known, which gives a line without a fraction.
// `installing` is separate from the phase, so a case can have an Idle root with a pack still
// installing.
SymbolStatus phaseOf(SymbolPhase phase, std::int64_t done = 0, std::int64_t total = 0,
                     std::vector<std::string> installing = {}) {
    SymbolStatus s;
    s.phase = phase;
    s.done = done;
    s.total = total;
    s.installing = std::move(installing);
    return s;
}

// Neither pack counts as installed here; the last test relies on that and sets the flag on its own
// copy.
const std::vector<LanguagePackInfo> kPackList{{"go", "Go", {}, "1", 0, false, "", {}},
                                              {"lua", "Lua", {}, "1", 0, false, "", {}}};

QString namesFromList(const std::vector<std::string>& ids) { return IndexActivity::packNames(kPackList, ids); }

TEST(IndexActivity, InstallingOutranksIndexingAndTheFirstBusyRootNamesTheLine) {
    using P = SymbolPhase;
    // This order decides which busy root names the line. The statuses are a map sorted by id,
    // where "ops" comes before "web", yet the case with both busy expects "Indexing web", because
    // web stands earlier in this list.
    const std::vector<FileRoot> roots{projectRoot("api"), projectRoot("web"), projectRoot("docs"), projectRoot("ops")};
    struct Case {
        const char* what;
        std::map<std::string, SymbolStatus> statuses;
        // A set, so {"lua", "go"} is read back as go, lua and the line says "Installing Go, Lua".
        std::set<std::string> requested;
        // The flag in the watch picks the wording: false gives "Installing Go", true gives "Go
        // installed, indexing". Both cases have no statuses, so the watch alone keeps a line up.
        std::optional<InstallWatch> watch;
        // The outer optional is empty when there is no line to show. The one inside IndexActivity
        // is empty when there is a line but no known fraction.
        std::optional<IndexActivity> expected;
    };
    const Case cases[] = {
        {"nothing known", {}, {}, std::nullopt, std::nullopt},
        {"all idle", {{"api", phaseOf(P::Idle)}}, {}, std::nullopt, std::nullopt},
        {"a pack installing beats another root indexing",
         {{"api", phaseOf(P::Indexing, 5, 10)}, {"web", phaseOf(P::Idle, 0, 0, {"go"})}},
         {},
         std::nullopt,
         IndexActivity{"Installing Go\u2026", std::nullopt}},
        {"install marks in id order",
         {},
         {"lua", "go"},
         std::nullopt,
         IndexActivity{"Installing Go, Lua\u2026", std::nullopt}},
        {"installing, no total yet",
         {{"api", phaseOf(P::Installing, 0, 0, {"go"})}},
         {},
         std::nullopt,
         IndexActivity{"Installing Go\u2026", std::nullopt}},
        {"installing with a total",
         {{"api", phaseOf(P::Installing, 4, 10, {"go"})}},
         {},
         std::nullopt,
         IndexActivity{"Installing Go\u2026", 0.4}},
        {"unknown pack ids as they are",
         {},
         {"zig"},
         std::nullopt,
         IndexActivity{"Installing zig\u2026", std::nullopt}},
        {"three busy roots, grouped counts",
         {{"api", phaseOf(P::Indexing, 1200, 4800)}, {"web", phaseOf(P::Walking)}, {"ops", phaseOf(P::Loading)}},
         {},
         std::nullopt,
         IndexActivity{"Indexing api \u00B7 1,200 / 4,800 +2", 0.25}},
        {"done above total",
         {{"api", phaseOf(P::Indexing, 5000, 4800)}},
         {},
         std::nullopt,
         IndexActivity{"Indexing api \u00B7 4,800 / 4,800", 1.0}},
        {"walking",
         {{"web", phaseOf(P::Walking)}},
         {},
         std::nullopt,
         IndexActivity{"Indexing web\u2026", std::nullopt}},
        {"indexing without a total",
         {{"web", phaseOf(P::Indexing, 3, 0)}},
         {},
         std::nullopt,
         IndexActivity{"Indexing web\u2026", std::nullopt}},
        {"first busy root loading",
         {{"api", phaseOf(P::Loading)}, {"docs", phaseOf(P::Indexing, 1, 2)}},
         {},
         std::nullopt,
         IndexActivity{"Loading index\u2026 +1", std::nullopt}},
        {"installing phase, no packs listed, no suffix",
         {{"api", phaseOf(P::Installing)}, {"web", phaseOf(P::Walking)}},
         {},
         std::nullopt,
         IndexActivity{"Installing language support\u2026", std::nullopt}},
        {"a later root never names the line however far along",
         {{"web", phaseOf(P::Walking)}, {"ops", phaseOf(P::Indexing, 99, 100)}},
         {},
         std::nullopt,
         IndexActivity{"Indexing web\u2026 +1", std::nullopt}},
        {"a root of another project changes nothing",
         {{"elsewhere", phaseOf(P::Indexing, 1, 2, {"go"})}},
         {},
         std::nullopt,
         std::nullopt},
        {"watch before work", {}, {}, InstallWatch{{"go"}, false}, IndexActivity{"Installing Go\u2026", std::nullopt}},
        {"watch after work",
         {},
         {},
         InstallWatch{{"go"}, true},
         IndexActivity{"Go installed, indexing\u2026", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fraction is done over total, with done capped at the total: 1200 of 4800 gives 0.25,
        // while 5000 of 4800 is shown as 4,800 / 4,800 and gives 1.0. The "+2" counts the busy
        // roots besides the named one, there web and ops. Installing lines carry no such suffix,
        // even with another root walking.
        EXPECT_EQ(IndexActivity::derive(roots, c.statuses, c.requested, c.watch, namesFromList), c.expected);
    }
}

TEST(IndexActivity, InstalledPacksFollowTheListElseTheStatusesSorted) {
    std::vector<LanguagePackInfo> packs = kPackList;
    packs[0].installed = true;
    packs[1].installed = true;
    // Puts the list out of alphabetical order, so the first expectation can tell list order from
    // sorted order.
    std::swap(packs[0], packs[1]);  // lua, then go
    SymbolStatus named;
    named.packs = {"lua", "go"};
    const std::map<std::string, SymbolStatus> statuses{{"api", named}};
    EXPECT_EQ(IndexActivity::installedPackIds(packs, statuses), (std::vector<std::string>{"lua", "go"}));
    // Without a pack list the ids come from the statuses, sorted: the status says lua, go and the
    // result is go, lua.
    EXPECT_EQ(IndexActivity::installedPackIds({}, statuses), (std::vector<std::string>{"go", "lua"}));
    EXPECT_TRUE(IndexActivity::installedPackIds(kPackList, {}).empty());
}

}  // namespace
}  // namespace tolvan::ui
