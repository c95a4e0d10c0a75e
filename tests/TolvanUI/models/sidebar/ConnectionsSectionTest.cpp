/*
 * Checks the live connections section: how its rows cause schema loads, and what clicks and menu
 * choices do to folds, cards and signals. Clicks address a row by index and menu choices name a
 * connection id. Both act on the shared areas, where the fake client records schema loads as
 * forced or unforced. The harness is drained after a step so that queued work is done, and
 * recorded calls are cleared when the set-up's own loads would blur the result.
 */
#include "TolvanUI/models/sidebar/ConnectionsSection.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/sidebar/ConnectionRows.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// The areas belong to w, so folds, selection and cards changed by the section can be checked
// through w.
ConnectionsSection::Areas connectionsSectionAreas(SidebarTestAreas& w) {
    return {w.schemas(), w.areas.projectList(), w.sidebar, w.areas.cardLookup()};
}

// Finds a row by its key, or gives -1. The prefix tells the kind: "c:" connection, "f:" failure,
// "s:" schema, "t:" table. Folding shifts the indexes, so tests look a row up again just before
// using it.
int sectionRowOf(const ConnectionsSection& section, const QString& key) {
    const auto& rows = section.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key) return static_cast<int>(i);
    return -1;
}

TEST(ConnectionsSection, OpenRowsAskForTheirSchemaWhenTheyAppear) {
    SidebarTestAreas w;
    // Forgets the calls made while the areas were set up. The ones counted below then stem from
    // the section, whose rows appear on construction.
    w.h.client->clearCalls();
    ConnectionsSection section(connectionsSectionAreas(w));
    w.h.drain();
    // a is loaded already; b's row appears open and asks for it.
    EXPECT_EQ(sidebarSchemaLoads(*w.h.client), (std::vector<std::string>{"b unforced"}));
    EXPECT_EQ(section.rows().size(), 8u);  // two connections, each with public and its two tables
    EXPECT_FALSE(section.isEmpty());
}

TEST(ConnectionsSection, AClickOnAConnectionFlipsItsFoldAndStartsTheLoadsItShould) {
    const struct Case {
        const char* name;
        const char* connection;
        bool foldFirst;  // folded by hand before the click
        bool failFirst;  // a remembered failure
        bool openAfter;
        std::vector<std::string> loads;
    } cases[] = {
        {"an open loaded connection folds and loads nothing", "a", false, false, false, {}},
        {"a folded connection without a failure opens with one unforced load", "b", true, false, true, {"b unforced"}},
        {"a folded connection with a failure opens with a forced load", "b", true, true, true, {"b forced"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarTestAreas w;
        // Folded before the section exists: an open row for b would ask for its schema on
        // appearing, and the click would no longer be what starts the load.
        if (c.foldFirst) w.sidebar.setFold(c.connection, false, SidebarFolds::List::Db);
        if (c.failFirst) w.failLoad(c.connection);
        ConnectionsSection section(connectionsSectionAreas(w));
        w.h.drain();
        // Cleared once more after construction, so the list compared below holds the click's loads
        // alone.
        w.h.client->clearCalls();
        const int row = sectionRowOf(section, QStringLiteral("c:") + QString::fromLatin1(c.connection));
        // A missing row gives -1, and the assertion stops the test before that reaches activate.
        ASSERT_GE(row, 0);
        section.activate(row);
        w.h.drain();
        w.h.clock.advance(std::chrono::milliseconds(10));
        w.h.drain();
        EXPECT_EQ(w.areas.projectList().selectedConnectionId(), std::optional<std::string>(c.connection));
        // The last argument is the opposite of the expected value. Were it merely handed back as a
        // default, the check would fail, so the click must really have stored a fold.
        EXPECT_EQ(w.sidebar.folds().isOpen(c.connection, SidebarFolds::List::Db, !c.openAfter), c.openAfter);
        EXPECT_EQ(sidebarSchemaLoads(*w.h.client), c.loads);
    }
}

TEST(ConnectionsSection, TryAgainAndReloadSchemaForceALoad) {
    SidebarTestAreas w;
    w.failLoad("b");
    // Loaded a moment ago for a: the forced reload asks the box again.
    ConnectionsSection section(connectionsSectionAreas(w));
    w.h.drain();
    w.h.client->clearCalls();
    section.choose(QString::fromLatin1(ConnectionRows::kReloadSchema), "a");
    w.h.drain();
    // b never loaded: its failure row stands under it.
    w.h.client->fail("schema", APIError("connection_failed", "connection refused"));
    const int failure = sectionRowOf(section, QStringLiteral("f:b"));
    ASSERT_GE(failure, 0);
    section.activate(failure);
    w.h.drain();
    EXPECT_EQ(sidebarSchemaLoads(*w.h.client), (std::vector<std::string>{"a forced", "b forced"}));
}

TEST(ConnectionsSection, ATableRowOpensATableCardAndAGroupFolds) {
    SidebarTestAreas w;
    ConnectionsSection section(connectionsSectionAreas(w));
    w.h.drain();
    // The areas may hold cards already, so the checks compare against this count and not against
    // fixed numbers.
    const std::size_t before = w.areas.workspace().cards().size();
    section.activate(sectionRowOf(section, QStringLiteral("t:a.public.teams")));
    w.h.drain();
    ASSERT_EQ(w.areas.workspace().cards().size(), before + 1);
    const auto& card = w.areas.workspace().cards().back();
    EXPECT_EQ(card->model().kind(), CardKind::Table);
    EXPECT_EQ(w.areas.workspace().focusedId(), card->id());

    // The row's key carries "s:", but the collapsed set stores plain "a.public". Once folded, the
    // group's table rows are gone from rows(), hence the -1 below.
    section.activate(sectionRowOf(section, QStringLiteral("s:a.public")));
    w.h.drain();
    EXPECT_TRUE(section.collapsedSchemas().contains(QStringLiteral("a.public")));
    EXPECT_EQ(sectionRowOf(section, QStringLiteral("t:a.public.teams")), -1);
}

TEST(ConnectionsSection, ATableWithAnOpenCardIsShownAgainInsteadOfOpenedTwice) {
    SidebarTestAreas w;
    ConnectionsSection section(connectionsSectionAreas(w));
    w.h.drain();
    Workspace& workspace = w.areas.workspace();
    // Looks the row up by key on every call and drains afterwards, so an opened card is in place
    // before the next click.
    const auto open = [&](const char* key) {
        section.activate(sectionRowOf(section, QString::fromLatin1(key)));
        w.h.drain();
    };
    const std::size_t before = workspace.cards().size();
    // The two clicks of a double click.
    open("t:a.public.teams");
    open("t:a.public.teams");
    ASSERT_EQ(workspace.cards().size(), before + 1);
    // Kept as a copy and not as a reference into the list, which grows and shrinks in the steps
    // that follow.
    const auto teams = workspace.cards().back();

    // Brought forward from behind another card.
    const auto note = w.areas.cardLookup().openers().openNoteCard("");
    ASSERT_EQ(workspace.focusedId(), note->id());
    open("t:a.public.teams");
    // Two more than at the start: the teams card and the note. The third click on teams added none
    // and moved the focus back.
    EXPECT_EQ(workspace.cards().size(), before + 2);
    EXPECT_EQ(workspace.focusedId(), teams->id());

    // The same name on another connection, or another table, is another card.
    open("t:b.public.teams");
    open("t:a.public.users");
    EXPECT_EQ(workspace.cards().size(), before + 4);

    // A card of the table that filters it shows less than the whole table.
    const DBTable* table = w.schemas().schema("a")->table("public", "teams");
    ASSERT_NE(table, nullptr);
    // Closes the unfiltered card, leaving the filtered one as the sole card for this table. The
    // click must then open a new one, because reusing the filtered card would hide rows.
    workspace.close(teams->id());
    const auto filtered =
        w.areas.cardLookup().openers().openTableCard("a", *table, {Filter::equals("id", "7")}, std::nullopt);
    const std::size_t withFiltered = workspace.cards().size();
    open("t:a.public.teams");
    EXPECT_EQ(workspace.cards().size(), withFiltered + 1);
    EXPECT_NE(workspace.focusedId(), filtered->id());
}

TEST(ConnectionsSection, TheMenuOpensAQueryCardAndAsksTheFrameToEditOrRemove) {
    SidebarTestAreas w;
    ConnectionsSection section(connectionsSectionAreas(w));
    w.h.drain();
    // Table rows have no menu. The connection's menu below uses its name "Alpha", while its row
    // key uses the id "a".
    EXPECT_TRUE(section.menu(sectionRowOf(section, QStringLiteral("t:a.public.teams"))).empty());
    const auto menu = section.menu(sectionRowOf(section, QStringLiteral("c:a")));
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[1].title, QStringLiteral("Edit Alpha…"));

    std::vector<QString> asked;
    // Edit and Remove end in a signal with the connection's id and leave the work to whoever is
    // connected. Both write to one list, so order and id are checked together.
    QObject::connect(&section, &ConnectionsSection::editWanted,
                     [&](const QString& id) { asked.push_back("edit " + id); });
    QObject::connect(&section, &ConnectionsSection::removalWanted,
                     [&](const QString& id) { asked.push_back("remove " + id); });
    section.choose(QString::fromLatin1(ConnectionRows::kEdit), "a");
    section.choose(QString::fromLatin1(ConnectionRows::kRemove), "b");
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("edit a"), QStringLiteral("remove b")}));

    // The id passed in decides the connection: the new SQL card belongs to b, though no row was
    // clicked to select it.
    section.choose(QString::fromLatin1(ConnectionRows::kNewSQLCard), "b");
    const auto& card = w.areas.workspace().cards().back();
    EXPECT_EQ(card->model().kind(), CardKind::Sql);
    EXPECT_EQ(card->model().detail().id, "b");
}

}  // namespace
}  // namespace tolvan::ui::testing
