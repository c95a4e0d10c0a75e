/*
 * Checks the whole catalogue of the palette as a window would see it: fixed actions, cards and
 * tables, and the reuse of table entries through PaletteIndex. CatalogueShop builds the areas the
 * catalogue reads and hands them over through palette(); a test changes the state of the window,
 * then asks for one group with group() or one entry with find(). Each of these calls makes the
 * catalogue anew, so a change shows in the next call. Schemas reach the areas through canned
 * client answers, which loadSchema sets before it loads.
 */
#include "TolvanUI/models/palette/PaletteCatalogue.h"

#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/palette/PaletteIndex.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui {
namespace {

using testing::cardId;
using Group = PaletteItem::Group;

// The environment matters to the tests: production appears in the subtitles of tables, local does
// not.
DBConnection catalogueConnection(const std::string& id, const std::string& name, DBEnvironment environment) {
    DBConnection c;
    c.id = id;
    c.name = name;
    c.kind = DBKind::postgres();
    c.environment = environment;
    return c;
}

DBTable catalogueTable(const std::string& schema, const std::string& name) {
    DBTable table;
    table.schema = schema;
    table.name = name;
    return table;
}

// The shop's window with its two note cards and the connections "pg"
// (local) and "live" (production) in its project: its workspace areas and
// the other areas the palette reads, made as the window makes them, with
// fake openers.
struct CatalogueShop {
    // Builds the areas in the order of their dependencies: the workspace areas first, then the
    // steps, then the repositories that take the steps. The references passed along point into the
    // model, so it has to exist before the rest and outlive it.
    CatalogueShop() {
        h.seedShop();
        // The ids are put in the project before the areas are made; the connections that carry
        // them are set at the end of the constructor.
        h.box->projects.front().connections = {"pg", "live"};
        model = std::make_unique<testing::WorkspaceAreas>(h);
        testing::WorkspaceAreas& a = *model;
        const ClientCalls& calls = a.areas().calls();
        const QString box = QStringLiteral("this computer");
        // Holds a pointer into the model, and both the file search and the file tree get a copy.
        // It stays valid because they are destroyed before the model.
        const auto loadRoots = [adding = &a.areas().folderAdding()] { return adding->loadFileRoots(); };
        sidebar = std::make_unique<SidebarState>(a.prefs(), box, a.projectList().projectId());
        steps = std::make_unique<GitSteps>(calls, a.banners(), a.projectList(), a.cardLookup(), a.git());
        // The first window hook does nothing here; the second passes an opener on to the card
        // factory, which opens its card in the split.
        repos = std::make_unique<GitRepos>(
            calls, a.prefs(), box, a.banners(), a.projectList(), a.cardLookup(), a.git(), *steps,
            GitRepos::WindowHooks{[] {},
                                  [factory = &a.cardFactory()](std::function<QCoro::Task<>()> open) {
                                      return factory->openInSplit(std::move(open));
                                  }});
        preferences = std::make_unique<WindowPreferences>(a.prefs());
        search = std::make_unique<FileSearch>(a.scope(), loadRoots, calls, h.clock);
        tree = std::make_unique<FileTree>(a.projectList(), a.git(), a.banners(), loadRoots, calls, a.prefs(), box);
        library =
            std::make_unique<SQLLibrary>(a.banners(), a.cardLookup(), a.areas().connectionSchemas(), calls, h.clock);
        // The window is opened before the connections arrive, so they are set on a project list
        // that is already in use.
        model->open();
        model->projectList().setAllConnections({catalogueConnection("pg", "Shop", DBEnvironment::Local),
                                                catalogueConnection("live", "Live", DBEnvironment::Production)});
    }
    // Put together afresh on each call from the members, so it must not be used once the shop is
    // gone.
    PaletteCatalogue::Areas palette() const {
        return {.projects = model->scope(),
                .sidebar = *sidebar,
                .git = model->git(),
                .gitSteps = *steps,
                .gitRepos = *repos,
                .preferences = *preferences,
                .cards = model->cardLookup(),
                .cardFactory = model->cardFactory(),
                .schemas = model->areas().connectionSchemas(),
                .fileSearch = *search,
                .tree = *tree,
                .recent = model->recent(),
                .workspaceList = model->workspaceList(),
                .sync = model->sync(),
                .switching = model->switching(),
                .library = *library};
    }
    // Sets the answer first, then runs the load, so the tables can be read as soon as this
    // returns. A second call for the same id loads again, which the index test relies on.
    void loadSchema(const std::string& id, std::vector<DBTable> tables) {
        DBSchema schema;
        schema.tables = std::move(tables);
        h.client->answer("schema", schema);
        h.run(model->areas().connectionSchemas().ensureSchema(id, true));
    }
    // Builds the full catalogue and keeps one group in catalogue order. The items are moved out of
    // a list made for this call, so nothing is shared between calls. Pass the same index to
    // several calls to see what it reuses; without one no reuse is counted.
    std::vector<PaletteItem> group(Group group, PaletteIndex* index = nullptr) {
        std::vector<PaletteItem> out;
        for (PaletteItem& item : PaletteCatalogue::items(palette(), nullptr, QString(), index))
            if (item.group == group) out.push_back(std::move(item));
        return out;
    }
    // The pointer leads into the member "all", which the next find() replaces, so use the result
    // before searching again. Null means that no group has an entry with this id.
    const PaletteItem* find(const std::string& id) {
        all = PaletteCatalogue::items(palette(), nullptr, QString());
        for (const PaletteItem& item : all)
            if (item.id == id) return &item;
        return nullptr;
    }
    testing::BoxHarness h;
    // Members are destroyed in reverse order, so the areas declared below go first and the model
    // they refer to goes after them, followed by the harness.
    std::unique_ptr<testing::WorkspaceAreas> model;
    std::unique_ptr<SidebarState> sidebar;
    std::unique_ptr<GitSteps> steps;
    std::unique_ptr<GitRepos> repos;
    std::unique_ptr<WindowPreferences> preferences;
    std::unique_ptr<FileSearch> search;
    std::unique_ptr<FileTree> tree;
    std::unique_ptr<SQLLibrary> library;
    // The list of the latest find(): it keeps the returned pointer alive and lets a test look at
    // the order of the entries.
    std::vector<PaletteItem> all;
};

// The fixed actions that depend on the window's state.
TEST(PaletteCatalogueTest, FixedActionsFollowTheWindowsState) {
    // Each case changes a fresh shop and names the entries it must and must not have. An action
    // keeps its id when its title follows the state: "a.focus" reads "Focus Mode" or "Stack Mode",
    // "a.split" offers the split or the way back.
    const struct Case {
        const char* name;
        std::function<void(testing::WorkspaceAreas&)> setup;
        std::vector<std::pair<std::string, const char*>> present;  // id, title
        std::vector<std::string> absent;
    } cases[] = {
        {"two cards, no connection selected",
         [](testing::WorkspaceAreas&) {},
         {{"a.note", "New Note"},
          {"a.focus", "Focus Mode"},
          {"a.workspace", "New Workspace"},
          {"a.split", "Open the Active Card in Split"}},
         {"a.sql", "a.unsplit"}},
        {"a selected connection offers a new query first",
         [](testing::WorkspaceAreas& m) { m.projectList().setSelectedConnectionId(std::string("pg")); },
         {{"a.sql", "New SQL Card"}},
         {}},
        {"focus mode offers the stack",
         [](testing::WorkspaceAreas& m) { m.workspace().setFocusMode(true); },
         {{"a.focus", "Stack Mode"}},
         {}},
        {"the active card in the split goes back",
         [](testing::WorkspaceAreas& m) {
             // Focus first, so that the card put in the split is also the active one; that turns
             // the title of "a.split" around.
             m.workspace().focus(cardId(1));
             m.workspace().toggleSplit();
         },
         {{"a.split", "Back to the Left Column"}, {"a.unsplit", "Close Split"}},
         {}},
        {"one card offers no split",
         [](testing::WorkspaceAreas& m) { m.workspace().close(cardId(2)); },
         {},
         {"a.split", "a.unsplit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shop for each case, so that a closed card or a selected connection does not carry
        // over to the next.
        CatalogueShop shop;
        c.setup(*shop.model);
        for (const auto& [id, title] : c.present) {
            const PaletteItem* item = shop.find(id);
            // A missing entry ends the test here, since the lines below read through the pointer.
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->title, QString::fromUtf8(title));
            EXPECT_EQ(item->group, Group::Actions);
            EXPECT_FALSE(item->writes);
        }
        for (const std::string& id : c.absent) EXPECT_EQ(shop.find(id), nullptr) << id;
        // The search also refills "all", so front() looks at the current catalogue. When a
        // connection is selected, the new query must lead the whole list, not just the actions.
        if (shop.find("a.sql")) {
            EXPECT_EQ(shop.all.front().id, "a.sql");
        }
    }
}

TEST(PaletteCatalogueTest, CardsAreNumberedInWorkspaceOrderWhateverTheirFocus) {
    CatalogueShop shop;
    // Focuses the second card on purpose: an order by latest focus would put it first and number
    // it #1.
    shop.model->workspace().focus(cardId(2));
    const std::vector<PaletteItem> cards = shop.group(Group::Cards);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].id, "w." + cardId(1).text());
    EXPECT_EQ(cards[0].subtitle, QStringLiteral("#1"));
    EXPECT_EQ(cards[1].subtitle, QStringLiteral("#2"));
    EXPECT_EQ(cards[0].tone, PaletteItem::Tone::Gray);
    // Run focuses the card, split puts it in the split column.
    cards[0].run();
    EXPECT_EQ(shop.model->workspace().focusedId(), cardId(1));
    // Checked before the call below, which reads the optional.
    ASSERT_TRUE(cards[1].split.has_value());
    (*cards[1].split)();
    EXPECT_EQ(shop.model->workspace().splitId(), cardId(2));
}

TEST(PaletteCatalogueTest, TablesOfEveryLoadedSchemaNameTheirConnection) {
    CatalogueShop shop;
    EXPECT_TRUE(shop.group(Group::Tables).empty());  // no schema loaded yet
    // Two connections each have a table "orders", so the title alone cannot tell them apart; the
    // id and the subtitle must.
    shop.loadSchema("pg", {catalogueTable("public", "orders"), catalogueTable("sales", "customers")});
    shop.loadSchema("live", {catalogueTable("public", "orders")});
    const std::vector<PaletteItem> tables = shop.group(Group::Tables);
    // Tables come by connection, then in the order of their schema. The subtitle starts with the
    // connection and adds what is out of the ordinary: "sales" is named but "public" is not,
    // "production" is named but the local environment is not.
    const struct Case {
        const char* id;
        const char* title;
        const char* subtitle;
    } expected[] = {
        {"t.pg.public.orders", "orders", "Shop"},
        {"t.pg.sales.customers", "customers", "Shop · sales"},
        {"t.live.public.orders", "orders", "Live · production"},
    };
    ASSERT_EQ(tables.size(), std::size(expected));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(tables[i].id, expected[i].id);
        EXPECT_EQ(tables[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(tables[i].subtitle, QString::fromUtf8(expected[i].subtitle));
        EXPECT_EQ(tables[i].symbol, "tablecells");
        ASSERT_TRUE(tables[i].key.has_value());
    }
    // Choosing one opens its table card.
    tables[1].run();
    // The opened card must also take the focus, which is how the test finds it.
    const auto focused = shop.model->workspace().focusedId();
    ASSERT_TRUE(focused.has_value());
    EXPECT_EQ(shop.model->workspace().card(*focused)->model().kind(), CardKind::Table);
}

TEST(PaletteCatalogueTest, TheIndexRebuildsTablesOnlyWhenTheirInputsChange) {
    // One index serves all calls of this test, since its build counter is the thing under test.
    CatalogueShop shop;
    PaletteIndex index;
    shop.loadSchema("pg", {catalogueTable("public", "orders")});
    EXPECT_EQ(shop.group(Group::Tables, &index).size(), 1u);
    const int built = index.builds();
    // Only a lower bound, because group() builds the full catalogue with this index and not the
    // tables alone.
    EXPECT_GE(built, 1);
    EXPECT_EQ(shop.group(Group::Tables, &index).size(), 1u);
    EXPECT_EQ(index.builds(), built);
    // The same schema loaded again is the same input.
    shop.loadSchema("pg", {catalogueTable("public", "orders")});
    // The entries themselves are of no interest here, just whether asking for them caused a build.
    shop.group(Group::Tables, &index);
    EXPECT_EQ(index.builds(), built);
    // A schema for a second connection is a real change: one table from "pg" and one from "live"
    // make two entries.
    shop.loadSchema("live", {catalogueTable("public", "events")});
    EXPECT_EQ(shop.group(Group::Tables, &index).size(), 2u);
    // Exactly one more build, so whatever else the index serves must not have been built again
    // with the tables.
    EXPECT_EQ(index.builds(), built + 1);
}

}  // namespace
}  // namespace tolvan::ui
