/*
 * Opens cards through the window's CardOpeners and checks where they land in the stack, when an
 * open one is shown again, what enters the recent items and which requests reach the client. All
 * tests but the last start from Shop, whose stack is 1, 3, 2 with card 1 focused, so going after
 * the focused card and going after an origin give different places. Connections and fake answers
 * are set before the step that needs them. Cards and closures that outlive the window are covered
 * too: they go on answering, with defaults.
 */
#include "TolvanUI/models/app/WindowCardOpeners.h"

#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/git/state/FakeGitCard.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

// The id doubles as the name. The defaults, PostgreSQL and read-only, are also what the window
// answers for an unknown connection, so tests that check the lookup itself pass other values.
DBConnection openersConnection(const std::string& id, DBKind kind = DBKind::postgres(),
                               DBAccess access = DBAccess::ReadOnly) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = std::move(kind);
    c.access = access;
    return c;
}

// Puts the table in schema "public" with primary key "id"; a test that needs another schema
// changes it afterwards.
DBTable openersTable(const std::string& name) {
    DBTable table;
    table.schema = "public";
    table.name = name;
    table.primaryKey = {"id"};
    return table;
}

// The shop's window: note card 1, card 3 opened from it, then note card 2.
struct Shop {
    // The harness is declared before the model, so it is built first and destroyed last, and the
    // model never outlives the client, clock and preferences it works with.
    WindowHarness h;
    std::unique_ptr<AppModel> model;
    explicit Shop(std::vector<std::string> projectConnections = {}) {
        h.seedShop();
        // Changes the first seeded project in the box before a window exists, so that the window
        // loads the project with these connections.
        h.box->projects.front().connections = std::move(projectConnections);
        model = h.makeWindow();
        h.open(*model);
        Card third = noteCard(3, "three");
        third.origin = Provenance{cardId(1), "from one"};
        // The position argument puts card 3 directly after card 1, ahead of card 2, which gives
        // the stack 1, 3, 2.
        workspace().insert(model->cardFactory().makeWorkspaceCard(third), cardId(1));
        // Sets the focus explicitly, so the starting point does not depend on what inserting a
        // card does to it.
        workspace().focus(cardId(1));
    }
    // Const, yet it hands out a mutable workspace: the model is reached through a unique_ptr,
    // which does not pass constness on.
    Workspace& workspace() const { return model->workspace(); }
    CardOpeners& openers() const { return model->openers(); }
    // The stack as the readable ids of the seeded cards and "new" for the opened one.
    std::vector<std::string> stack(const std::shared_ptr<WorkspaceCard>& opened) const {
        std::vector<std::string> out;
        for (const auto& card : workspace().cards()) {
            // The opened card is recognised by id and becomes "new"; the others show the last byte
            // of their id, so cardId(3) reads "3". With a null card the whole stack is shown as
            // numbers.
            if (opened && card->id() == opened->id()) out.push_back("new");
            else out.push_back(std::to_string(card->id().bytes[15]));
        }
        return out;
    }
    // Keeps the order of the recent list, whose newest item is at the front.
    std::vector<std::string> recentIds() const {
        std::vector<std::string> ids;
        for (const auto& item : model->recent().items()) ids.push_back(item.id);
        return ids;
    }
};

TEST(CardOpeners, EachKindGoesToItsPlaceAndIsFocused) {
    const CardOrigin fromOne{cardId(1), "a cell"};
    const CardOrigin fromTwo{cardId(2), "a cell"};
    // cardId(9) is not in the stack and stands for an origin that was closed in the meantime.
    const CardOrigin fromClosed{cardId(9), "a cell"};
    const struct Case {
        const char* name;
        // Takes the openers as an argument because each row runs against a Shop of its own, which
        // does not exist yet when the table is built.
        std::function<std::shared_ptr<WorkspaceCard>(CardOpeners&)> open;
        std::vector<std::string> stack;
    } cases[] = {
        // Right after the focused card, ahead of the card opened from it.
        {"note", [](CardOpeners& o) { return o.openNoteCard(""); }, {"1", "new", "3", "2"}},
        {"query", [](CardOpeners& o) { return o.openQueryCard("pg", "select 1"); }, {"1", "3", "2", "new"}},
        // After the origin and the offspring directly below it.
        {"table from one",
         [&](CardOpeners& o) { return o.openTableCard("pg", openersTable("orders"), {}, fromOne); },
         {"1", "3", "new", "2"}},
        {"table from two",
         [&](CardOpeners& o) { return o.openTableCard("pg", openersTable("orders"), {}, fromTwo); },
         {"1", "3", "2", "new"}},
        {"diff from one",
         [&](CardOpeners& o) { return o.openDiffCard("web", "HEAD", "", fromOne); },
         {"1", "3", "new", "2"}},
        {"file from one", [&](CardOpeners& o) { return o.openFile("site", "a.txt", fromOne); }, {"1", "3", "new", "2"}},
        {"file from the sidebar",
         [](CardOpeners& o) { return o.openFile("site", "a.txt", std::nullopt); },
         {"1", "3", "2", "new"}},
        {"table from a closed card",
         [&](CardOpeners& o) { return o.openTableCard("pg", openersTable("orders"), {}, fromClosed); },
         {"1", "3", "2", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        // Checks the starting stack first, so a changed fixture is reported as such and not as a
        // wrong placement.
        ASSERT_EQ(shop.stack(nullptr), (std::vector<std::string>{"1", "3", "2"}));
        const auto opened = c.open(shop.openers());
        ASSERT_NE(opened, nullptr);
        // Traced for "table from one": card 3 was opened from card 1 and sits directly below it,
        // so the table goes after 3 and the result is 1, 3, new, 2. A note ignores that offspring
        // and goes straight after the focused card 1.
        EXPECT_EQ(shop.stack(opened), c.stack);
        // The new card takes the focus in every row, even when it lands at the end, away from the
        // card that was focused.
        EXPECT_EQ(shop.workspace().focusedId(), opened->id());
    }
}

TEST(CardOpeners, AnOpenFileIsShownAgainWhateverTheReuseSettingSays) {
    for (const bool reuse : {true, false}) {
        SCOPED_TRACE(reuse);
        Shop shop;
        // Stored when the window already exists; files must be shown again with either value.
        shop.h.prefs->setBool(QString::fromLatin1(CardPreferences::kReuseOpenKey), reuse);
        const auto first = shop.openers().openFile("site", "a.txt", std::nullopt);
        // Moves the focus away, so that finding it on the file afterwards is the work of the
        // second openFile.
        shop.workspace().focus(cardId(1));
        const auto recent = shop.recentIds();
        const auto again = shop.openers().openFile("site", "a.txt", CardOrigin{cardId(2), "x"});
        EXPECT_EQ(again, first);
        // Three seeded cards and one file card. The second call names an origin, but an open file
        // is not moved or added again for it.
        EXPECT_EQ(shop.workspace().cards().size(), 4u);
        EXPECT_EQ(shop.workspace().focusedId(), first->id());
        // Showing an open file again leaves the recent items as they were.
        EXPECT_EQ(shop.recentIds(), recent);
        // Another path, or the same path of another root, is another card.
        EXPECT_NE(shop.openers().openFile("site", "A.txt", std::nullopt), first);
        EXPECT_NE(shop.openers().openFile("blog", "a.txt", std::nullopt), first);
    }
}

// The sidebar's table opener shows the card of the whole table again, from
// behind another card too; another connection's table of the same name,
// another table, or a card that filters the table is another card.
TEST(CardOpeners, TheSidebarsTableIsShownAgainUnlessItsOpenCardFilters) {
    Shop shop;
    shop.model->projectList().setAllConnections({openersConnection("a"), openersConnection("b")});
    // Counts below are relative to this number: the table card makes + 1, the note + 2, and the
    // tables of connection "b" and of "users" + 4.
    const std::size_t before = shop.workspace().cards().size();
    const auto teams = shop.openers().showTableCard("a", openersTable("teams"));
    EXPECT_EQ(shop.openers().showTableCard("a", openersTable("teams")), teams);
    ASSERT_EQ(shop.workspace().cards().size(), before + 1);

    // The note takes the focus, so the next call has to look through the whole stack for the table
    // and not just at the focused card.
    const auto note = shop.openers().openNoteCard("");
    ASSERT_EQ(shop.workspace().focusedId(), note->id());
    EXPECT_EQ(shop.openers().showTableCard("a", openersTable("teams")), teams);
    EXPECT_EQ(shop.workspace().cards().size(), before + 2);
    EXPECT_EQ(shop.workspace().focusedId(), teams->id());

    EXPECT_NE(shop.openers().showTableCard("b", openersTable("teams")), teams);
    EXPECT_NE(shop.openers().showTableCard("a", openersTable("users")), teams);
    EXPECT_EQ(shop.workspace().cards().size(), before + 4);

    // With the unfiltered card closed, the filtered one opened next is the one card left for this
    // table of "a", and it must not be taken for the whole table.
    shop.workspace().close(teams->id());
    const auto filtered =
        shop.openers().openTableCard("a", openersTable("teams"), {Filter::equals("id", "7")}, std::nullopt);
    const std::size_t withFiltered = shop.workspace().cards().size();
    const auto whole = shop.openers().showTableCard("a", openersTable("teams"));
    EXPECT_NE(whole, filtered);
    // The filtered card stays open as it is and the whole table gets a card beside it.
    EXPECT_EQ(shop.workspace().cards().size(), withFiltered + 1);
    EXPECT_EQ(shop.workspace().focusedId(), whole->id());
}

TEST(CardOpeners, AnOpenDiffIsShownAgainOnlyWhenTheSettingAllowsIt) {
    // The first three rows ask for the same diff and vary the setting, where nothing stored counts
    // as on. The last three keep it on and change one of repo, from and to, any of which makes it
    // a different diff.
    const struct Case {
        const char* name;
        std::optional<bool> reuse;  // none: not stored
        std::string repo, from, to;
        bool same;
    } cases[] = {
        {"reuse not stored", std::nullopt, "web", "HEAD", "", true},
        {"reuse on", true, "web", "HEAD", "", true},
        {"reuse off", false, "web", "HEAD", "", false},
        {"another from", true, "web", "main", "", false},
        {"another to", true, "web", "HEAD", "staged", false},
        {"another repo", true, "api", "HEAD", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        // Skipped when the row has no value, so the default is tested and not a stored one.
        if (c.reuse) shop.h.prefs->setBool(QString::fromLatin1(CardPreferences::kReuseOpenKey), *c.reuse);
        const auto first = shop.openers().openDiffCard("web", "HEAD", "", std::nullopt);
        // Without this the first diff would still hold the focus and the last check could pass
        // with nothing having moved it.
        shop.workspace().focus(cardId(1));
        const auto again = shop.openers().openDiffCard(c.repo, c.from, c.to, std::nullopt);
        EXPECT_EQ(again == first, c.same);
        // Three seeded cards and the first diff make 4; a diff that is not shown again adds a
        // fifth.
        EXPECT_EQ(shop.workspace().cards().size(), c.same ? 4u : 5u);
        EXPECT_EQ(shop.workspace().focusedId(), again->id());
    }
}

// The Git links open through the window's openers: a commit already open is
// shown again, and not loaded again, only when the setting allows it.
TEST(CardOpeners, ACommitOfAGitLinkIsShownAgainOnlyWithTheSetting) {
    for (bool reuse : {true, false}) {
        SCOPED_TRACE(reuse ? "reuse on" : "reuse off");
        Shop shop;
        // Git cards come back as counting cards, as the real ones will.
        shop.model->cardFactory().setCardBuilder(
            CardBody::Kind::Diff, [](const CardBody& body) { return std::make_unique<FakeGitCard>(body); });
        shop.h.prefs->setBool(QString::fromLatin1(CardPreferences::kReuseOpenKey), reuse);
        // Opening a Git card may ask for refs more than once, so the empty answer is a standing
        // one.
        shop.h.client->answerAlways("refs", std::vector<GitRef>{});
        auto first = shop.model->git().links().openCommitCard("shop", "abc1234", std::nullopt);
        shop.h.drain();
        // A pointer cast gives null for any other type, so the check below also proves that the
        // registered builder made the card.
        auto* fake = dynamic_cast<FakeGitCard*>(&first->model());
        ASSERT_TRUE(fake);
        // The commit is loaded once, after the card has been opened and the queue drained.
        EXPECT_EQ(fake->reloads, 1);

        auto second = shop.model->git().links().openCommitCard("shop", "abc1234", std::nullopt);
        shop.h.drain();
        EXPECT_EQ(second == first, reuse);
        EXPECT_EQ(shop.workspace().cards().size(), reuse ? 4u : 5u);
        EXPECT_EQ(shop.workspace().focusedId(), second->id());
        // This is still the first card's counter. With reuse on, showing it again did not reload
        // it; with reuse off, the load went to the second card's own model.
        EXPECT_EQ(fake->reloads, 1);
    }
}

TEST(CardOpeners, AnOpenLogIsShownAgainForTheSameRefPathAndSearchUnlessItFiltersByAnAuthor) {
    Shop shop;
    // Log cards are built as fakes too, which lets the test set an author filter directly on the
    // card.
    shop.model->cardFactory().setCardBuilder(CardBody::Kind::Log,
                                             [](const CardBody& body) { return std::make_unique<FakeGitCard>(body); });
    shop.h.client->answerAlways("refs", std::vector<GitRef>{});
    // Repository, ref, path, search and origin, in that order; this first log has neither path nor
    // search.
    auto first = shop.model->git().links().openLogCard("shop", "main", std::nullopt, std::nullopt, std::nullopt);
    auto* fake = dynamic_cast<FakeGitCard*>(&first->model());
    ASSERT_TRUE(fake);
    struct Case {
        const char* what;
        std::optional<std::string> path;
        std::optional<std::string> search;
        bool reused;
    };
    const Case cases[] = {
        {"the same", std::nullopt, std::nullopt, true},
        {"an empty search is none", std::nullopt, std::string(), true},
        {"another path", std::string("a.c"), std::nullopt, false},
    };
    // The cards opened here stay open, but the first log is still there for each later comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto again = shop.model->git().links().openLogCard("shop", "main", c.path, c.search, std::nullopt);
        EXPECT_EQ(again == first, c.reused);
    }
    // The card now shows just one author's commits, so it no longer answers a request for the
    // whole log, although ref, path and search are unchanged.
    fake->author = "ada";
    auto filtered = shop.model->git().links().openLogCard("shop", "main", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_NE(filtered, first);
}

TEST(CardOpeners, EveryOpenerButTheNoteRecordsARecentItem) {
    // The expected ids are built from kind, connection or repository, and content. SQL is trimmed
    // first, so "  select 1\n" becomes "sql:pg:select 1" and a blank query leaves nothing to
    // record. A diff joins its ends with "...", so HEAD and an empty end give "diff:web:HEAD...".
    const struct Case {
        const char* name;
        std::function<void(CardOpeners&)> open;
        std::optional<std::string> recent;
    } cases[] = {
        {"note", [](CardOpeners& o) { o.openNoteCard(""); }, std::nullopt},
        {"query", [](CardOpeners& o) { o.openQueryCard("pg", "  select 1\n"); }, "sql:pg:select 1"},
        {"blank query", [](CardOpeners& o) { o.openQueryCard("pg", " \n\t "); }, std::nullopt},
        {"table", [](CardOpeners& o) { o.openTableCard("pg", openersTable("orders"), {}, std::nullopt); },
         "table:pg:public.orders"},
        {"diff", [](CardOpeners& o) { o.openDiffCard("web", "HEAD", "", std::nullopt); }, "diff:web:HEAD..."},
        {"file", [](CardOpeners& o) { o.openFile("site", "a/b.txt", std::nullopt); }, "file:site:a/b.txt"},
        {"a query that ran", [](CardOpeners& o) { o.queryRan("pg", "select 2"); }, "sql:pg:select 2"},
        {"a query card made, not opened", [](CardOpeners& o) { o.makeQueryCard("pg", "select 3", std::nullopt); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        // Seeding and opening the workspace may already have left items, so the rows that record
        // nothing compare with this list and not with an empty one.
        const auto before = shop.recentIds();
        c.open(shop.openers());
        if (!c.recent) {
            EXPECT_EQ(shop.recentIds(), before);
            continue;
        }
        // front() on an empty vector is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(shop.recentIds().empty());
        EXPECT_EQ(shop.recentIds().front(), *c.recent);
    }
}

TEST(CardOpeners, AnOpenedTableCardLoadsItsFirstPageOnceWithTheWindowsAnswers) {
    Shop shop;
    // SQLite with direct access differs from the defaults on both counts, so the checks at the end
    // show that the card asked the window.
    shop.model->projectList().setAllConnections({openersConnection("lite", DBKind::sqlite(), DBAccess::Direct)});
    // Drops the requests made while the window opened, so what is counted below comes from the
    // table card.
    shop.h.client->clearCalls();
    const auto card = shop.openers().openTableCard("lite", openersTable("orders"), {Filter::equals("id", "7")},
                                                   CardOrigin{cardId(1), "id 7"});
    shop.h.drain();
    const auto browses = shop.h.client->calls("browse");
    // Opening and loading must not each send a browse: exactly one is expected for the first page.
    ASSERT_EQ(browses.size(), 1u);
    // The request is the second argument of the recorded call and is turned back into its type, so
    // its fields can be checked one at a time.
    const auto sent = browses[0].args.at(1).get<BrowseRequest>();
    EXPECT_EQ(sent.page, BrowsePosition::first());
    EXPECT_EQ(sent.limit, 500);
    // The filter travels with the very first request, so the table is not loaded unfiltered
    // beforehand.
    EXPECT_EQ(sent.filters, std::vector<Filter>{Filter::equals("id", "7")});
    auto* table = dynamic_cast<TableCardModel*>(&card->model());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(card->origin(), (CardOrigin{cardId(1), "id 7"}));
    EXPECT_EQ(table->access(), DBAccess::Direct);
    EXPECT_EQ(table->dialect(), SQLDialect::sqlite);
    EXPECT_EQ(table->editor().title(), QStringLiteral("orders"));
}

// Each closure takes a connection id. "odd" has a kind the window does not know: it keeps its
// access and kind but gets the PostgreSQL dialect. "gone" is not in the list and gets read-only
// access, PostgreSQL and no kind.
TEST(CardOpeners, TheClosuresAnswerForTheConnectionAndSafeDefaultsWithout) {
    const struct Case {
        const char* id;
        DBAccess access;
        SQLDialect dialect;
        std::optional<DBKind> kind;
    } cases[] = {
        {"pg", DBAccess::Preview, SQLDialect::postgres, DBKind::postgres()},
        {"my", DBAccess::Direct, SQLDialect::mysql, DBKind::mysql()},
        {"maria", DBAccess::ReadOnly, SQLDialect::mariadb, DBKind::mariadb()},
        {"odd", DBAccess::Direct, SQLDialect::postgres, DBKind::unknown("duckdb")},
        {"gone", DBAccess::ReadOnly, SQLDialect::postgres, std::nullopt},
    };
    Shop shop;
    shop.model->projectList().setAllConnections(
        {openersConnection("pg", DBKind::postgres(), DBAccess::Preview),
         openersConnection("my", DBKind::mysql(), DBAccess::Direct),
         openersConnection("maria", DBKind::mariadb(), DBAccess::ReadOnly),
         openersConnection("odd", DBKind::unknown("duckdb"), DBAccess::Direct)});
    // The closures are taken while the window is alive and called again after it is gone, as a
    // card that holds them might do.
    const auto accessOf = shop.model->connectionSchemas().accessOf();
    const auto dialectOf = shop.model->connectionSchemas().dialectOf();
    const auto kindOf = shop.model->connectionSchemas().kindOf();
    const auto schemaOf = shop.model->connectionSchemas().schemaOf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(accessOf(c.id), c.access);
        EXPECT_EQ(dialectOf(c.id), c.dialect);
        EXPECT_EQ(kindOf(c.id), c.kind);
    }
    // Once the window is gone they answer the defaults.
    shop.model.reset();
    // "my" was Direct and MySQL a moment ago, so these answers can come neither from the
    // connection nor from a remembered value.
    EXPECT_EQ(accessOf("my"), DBAccess::ReadOnly);
    EXPECT_EQ(dialectOf("my"), SQLDialect::postgres);
    EXPECT_EQ(kindOf("my"), std::nullopt);
    EXPECT_EQ(schemaOf("my"), std::nullopt);
}

TEST(CardOpeners, AWiredQueryCardAsksTheWindowAndReportsItsRunsThroughIt) {
    Shop shop;
    shop.model->projectList().setAllConnections({openersConnection("lite", DBKind::sqlite(), DBAccess::Preview)});
    const std::size_t cards = shop.workspace().cards().size();
    // Returns a model and not a card in the stack: the test owns it, and it lives on when the
    // window is destroyed.
    const auto wired = shop.openers().wireQueryCard("lite", "select 1");
    // A plain pointer into the model that wired owns, valid as long as wired is.
    auto* card = dynamic_cast<QueryCardModel*>(wired.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->connection().id(), "lite");
    EXPECT_EQ(card->text().sql(), QStringLiteral("select 1"));
    EXPECT_EQ(card->connection().access(), DBAccess::Preview);
    EXPECT_EQ(card->connection().dialect(), SQLDialect::sqlite);
    EXPECT_EQ(shop.workspace().cards().size(), cards);  // not placed

    ResultPage page;
    page.resultID = Uuid::random();
    page.state = ResultState{ResultState::Complete{1, false, 3, "SELECT 1"}};
    // Queued before the run starts, because the statement is sent to the client as soon as the run
    // gets going.
    shop.h.client->answer("query", page);
    const auto before = shop.recentIds();
    // Started without waiting for it; the drain that follows carries it through the fake client's
    // answer.
    auto running = card->runs().runStatement();
    shop.h.drain();
    EXPECT_EQ(card->result().ranAs(), QueryCardModel::RanAs::Preview);  // the window says preview first
    ASSERT_FALSE(shop.recentIds().empty());
    // The card is in no stack, yet its run is recorded: the report goes through the openers it was
    // wired with.
    EXPECT_EQ(shop.recentIds().front(), "sql:lite:select 1");

    // Once the window is gone the card runs read-only under PostgreSQL.
    shop.model.reset();
    // Access was Preview and the dialect SQLite while the window lived, so both values have
    // changed to the fallback.
    EXPECT_EQ(card->connection().access(), DBAccess::ReadOnly);
    EXPECT_EQ(card->connection().dialect(), SQLDialect::postgres);
    // The test made this model outside the workspace, so it has to end it itself.
    card->teardown();
}

TEST(CardOpeners, QueryCardsOpenAndComeBackAsQueryCardModels) {
    Shop shop;
    const auto opened = shop.openers().openQueryCard("pg", "select 1");
    // Checks the way through the openers; the second half checks the way from a stored body, which
    // must arrive at the same type.
    EXPECT_NE(dynamic_cast<QueryCardModel*>(&opened->model()), nullptr);
    CardBody body;
    body.value = CardBody::Sql{"pg", "select 2", std::nullopt};
    const auto rebuilt = shop.model->makeCardModel(body);
    ASSERT_NE(dynamic_cast<QueryCardModel*>(rebuilt.get()), nullptr);
    // A round trip: the body that the rebuilt card would store equals the one it was made from, so
    // saving and loading lose nothing.
    EXPECT_EQ(rebuilt->body(), body);
    // The opened card belongs to the workspace and the rebuilt one to this test; both are ended
    // before the Shop goes away.
    opened->model().teardown();
    rebuilt->teardown();
}

TEST(CardOpeners, FollowingAReferenceOutsideTheLoadedSchemaOnlySaysSo) {
    Shop shop;
    shop.model->projectList().setAllConnections({openersConnection("pg")});
    Card sql;
    // An id that the seed does not use, so the card can be found again below.
    sql.id = cardId(8);
    sql.body.value = CardBody::Sql{"pg", "select 1", std::nullopt};
    shop.workspace().insert(shop.model->cardFactory().makeWorkspaceCard(sql));
    const auto from = shop.workspace().card(cardId(8));
    // Clears earlier requests, so that the zero counts below speak for openTable alone.
    shop.h.client->clearCalls();
    // The target is given as schema, table and column, then the value to look for, the card it was
    // followed from and the label for the origin.
    shop.openers().openTable({"sales", "customers", "id"}, "7", *from, "customer 7");
    EXPECT_EQ(shop.model->banners().banner(), QStringLiteral("sales.customers is not in the schema."));
    // Three seeded cards and the SQL card: the reference added none.
    EXPECT_EQ(shop.workspace().cards().size(), 4u);
    // No schema was loaded for "pg", and following the reference does not fetch it either; the
    // answer is a banner at once.
    EXPECT_EQ(shop.h.client->callCount("schema"), 0u);
    EXPECT_EQ(shop.h.client->callCount("browse"), 0u);

    // A card without a connection opens nothing and says nothing.
    shop.model->banners().setBanner(std::nullopt);
    shop.openers().openTable({"sales", "customers", "id"}, "7", *shop.workspace().card(cardId(1)), "x");
    EXPECT_EQ(shop.model->banners().banner(), std::nullopt);
    EXPECT_EQ(shop.workspace().cards().size(), 4u);
}

// The rows go down the order of choice. In the first the selection and the project's first are
// both "pg" and the active card is on "lite", so "lite" can come from the card alone. The second
// drops the card and the third the selection; the last has no source left.
TEST(CardOpeners, TheCurrentConnectionIsTheActiveCardsThenTheSelectedThenTheProjectsFirst) {
    const struct Case {
        const char* name;
        std::optional<std::string> activeTable;  // an open table card on it is the active card
        std::optional<std::string> selected;
        std::vector<std::string> project;
        std::optional<std::string> expected;
    } cases[] = {
        {"the active table card wins", "lite", "pg", {"pg", "lite"}, "lite"},
        {"the selection", std::nullopt, "lite", {"pg", "lite"}, "lite"},
        {"the project's first", std::nullopt, std::nullopt, {"pg", "lite"}, "pg"},
        {"none", std::nullopt, std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project's connections go in through the constructor, since the project is loaded
        // when the workspace is opened.
        Shop shop(c.project);
        shop.model->projectList().setAllConnections({openersConnection("pg"), openersConnection("lite")});
        // An opened card takes the focus, which makes it the active card whose connection is asked
        // for first.
        if (c.activeTable) shop.openers().openTableCard(*c.activeTable, openersTable("orders"), {}, std::nullopt);
        else shop.openers().openFile("site", "a.txt", std::nullopt);  // a focused card of no connection
        shop.model->projectList().setSelectedConnectionId(c.selected);
        EXPECT_EQ(shop.openers().currentConnectionID(), c.expected);
        // The commands must agree with the openers, or a command could act on another connection
        // than a new card would.
        EXPECT_EQ(shop.model->commands().currentConnectionId(), c.expected);
    }
}

TEST(CardOpeners, AQueryThatRanRetriesASchemaThatFailedToLoadAtOnce) {
    const struct Case {
        const char* name;
        bool failedBefore;
        // The number of schema requests expected after queryRan, counted from the cleared log.
        std::size_t loads;
    } cases[] = {{"a failed schema loads again", true, 1}, {"a schema that did not fail is left alone", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        shop.model->projectList().setAllConnections({openersConnection("pg")});
        shop.h.drain();
        if (c.failedBefore) {
            // The first ensureSchema uses up this failure and starts a pause during which an
            // ordinary request for the same schema is not sent.
            shop.h.client->fail("schema", tolvan::testing::FakeFailure::Busy);
            shop.h.run(shop.model->connectionSchemas().ensureSchema("pg", false));
            // Held back for the pause now.
            shop.h.run(shop.model->connectionSchemas().ensureSchema("pg", false));
            // Two asks but one request: this proves that the pause is running, so a later load has
            // to have got past it.
            ASSERT_EQ(shop.h.client->callCount("schema"), 1u);
        }
        // Resets the count, so the request that failed is not mixed up with the retry.
        shop.h.client->clearCalls();
        shop.h.client->answer("schema", DBSchema{});
        // A statement that ran shows that the connection works, so the failed schema is asked for
        // again without waiting for the pause to end.
        shop.openers().queryRan("pg", "select 1");
        shop.h.drain();
        EXPECT_EQ(shop.h.client->callCount("schema"), c.loads);
        // The schema is there after a retry. In the other row nothing failed, nothing was asked
        // and it is still null.
        EXPECT_EQ(shop.model->connectionSchemas().schema("pg") != nullptr, c.failedBefore);
    }
}

TEST(CardOpeners, FollowingAReferenceInTheLoadedSchemaOpensItsRowsAfterTheCard) {
    Shop shop;
    shop.model->projectList().setAllConnections({openersConnection("pg")});
    DBSchema schema;
    // Moved to "sales" while "orders" stays in "public", so the reference has to be found by
    // schema and table name together.
    DBTable customers = openersTable("customers");
    customers.schema = "sales";
    schema.tables = {openersTable("orders"), customers};
    shop.h.client->answer("schema", schema);
    // The schema has to be loaded by now, because openTable looks the target up in what is there.
    shop.h.run(shop.model->connectionSchemas().ensureSchema("pg", true));
    const auto from = shop.openers().openTableCard("pg", openersTable("orders"), {}, std::nullopt);
    // Puts the focus on another card than the source, so the place and the origin of the new card
    // must come from the card passed in.
    shop.workspace().focus(cardId(1));
    shop.h.client->clearCalls();

    shop.openers().openTable({"sales", "customers", "id"}, "7", *from, "customer 7");
    EXPECT_EQ(shop.model->banners().banner(), std::nullopt);
    // The opened card is found through the focus, as openTable is not used for a result here.
    const auto opened = shop.workspace().card(*shop.workspace().focusedId());
    ASSERT_NE(opened, from);
    EXPECT_EQ(opened->origin(), (CardOrigin{from->id(), "customer 7"}));
    auto* table = dynamic_cast<TableCardModel*>(&opened->model());
    ASSERT_NE(table, nullptr);
    // The whole table description is compared, so the card must carry the entry of the loaded
    // schema, primary key included.
    EXPECT_EQ(table->table(), customers);
    // The reference becomes a filter: column "id" and value "7" turn into the one condition id
    // equals 7.
    EXPECT_EQ(table->filters(), std::vector<Filter>{Filter::equals("id", "7")});
    // One page is requested for the new card; the source card is not loaded again.
    EXPECT_EQ(shop.h.client->callCount("browse"), 1u);
    EXPECT_EQ(shop.workspace().cards().back(), opened);  // right after its origin, the last card
}

// Stored diff cards are wired by the window's openers: the window's client
// and its editor font, and the window rebuilds them as diff card models.
TEST(CardOpeners, AStoredDiffCardComesBackWiredToTheWindow) {
    WindowHarness h;
    h.seedShop();
    auto window = h.makeWindow();
    // Written after the window was made and before the card is, so the card has to find the
    // current value.
    h.prefs->setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), 14);

    CardBody body;
    // Holds the checkout, both ends of the diff, the files already viewed and a commit message
    // that was being written.
    body.value = CardBody::Diff{"api--fix", "HEAD", "WORKTREE", {"a.c", "b.c"}, std::string("wip")};
    // make asks the given function for a wired card and puts the stored state into it, so wiring
    // stays with the window and restoring with the card. The lambda refers to the window and must
    // not be called after it is gone.
    const auto made =
        DiffCardModel::make(body, [&window](const std::string& repo, const std::string& from, const std::string& to) {
            return window->openers().wireDiffCard(repo, from, to);
        });
    auto* card = dynamic_cast<DiffCardModel*>(made.get());
    ASSERT_TRUE(card);
    // For the checkout "api--fix" the title names the worktree alone, "fix".
    EXPECT_EQ(card->title(), QStringLiteral("Changes \u00b7 fix"));
    EXPECT_EQ(card->list().viewed(), (std::set<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(card->commitBox().message(), QStringLiteral("wip"));
    // The stored editor size of 14 gives 12.5 in the patch, so the size is derived and not copied.
    EXPECT_DOUBLE_EQ(card->patch().font().size, 12.5);  // read from the window's preferences
    // Restoring a card sends nothing; the files are asked for when load is called.
    EXPECT_EQ(h.client->callCount("diffFiles"), 0u);

    // Its requests go through the window's client.
    h.client->answer("diffFiles", GitDiffSummary{});
    h.run(card->load());
    ASSERT_EQ(h.client->callCount("diffFiles"), 1u);
    // The first argument is the full checkout id and not the short name from the title.
    EXPECT_EQ(h.client->calls("diffFiles")[0].args.at(0), "api--fix");

    // The window rebuilds stored diff cards as diff card models.
    const auto rebuilt = window->makeCardModel(body);
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(dynamic_cast<DiffCardModel*>(rebuilt.get()), nullptr);
    // The viewed files and the unfinished message must survive the round trip as well, since the
    // bodies are compared as a whole.
    EXPECT_EQ(rebuilt->body(), body);
    // Neither model was placed in the workspace, so both are ended here while the window is still
    // alive.
    rebuilt->teardown();
    card->teardown();
}

}  // namespace
}  // namespace tolvan::ui::testing
