/*
 * Checks the texts WorktreeFacts makes from one worktree and what was looked up about it: toned
 * runs in groups, those runs as one plain string, a sentence on its database, and longer help
 * lines. Nearly every test starts from a fixture worktree, changes a few of its fields and
 * compares the result, so a field left alone must add no text of its own. The present is passed in
 * as queueNow() and ages are given in seconds before it, which keeps the expected wording the same
 * on each run.
 */
#include "TolvanUI/models/repos/WorktreeFacts.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"

namespace tolvan::ui::testing {
namespace {

using Tone = WorktreeFactsRun::Tone;
using State = AgentSignal::State;

// Only the review base is filled in; the rest stays as WorktreeLookups constructs it, so a case
// that wants a connection, saved connections, review progress or the unseen flag has to set it
// itself.
WorktreeLookups lookupsOn(std::string base = "main") {
    WorktreeLookups l;
    l.reviewBase = std::move(base);
    return l;
}

// Each case expects a list of groups, each group a list of runs with a text and a tone. An empty
// list means there is nothing to say: the branch fix/crash, which the start worktree has in each
// case, adds no run by itself.
TEST(WorktreeFacts, RunsOfEachGroupWithTheirTones) {
    const DBConnection prod = queueConnection("prod", "Shop prod", "db.example.com", "shop", DBEnvironment::Production);
    const DBConnection stage =
        queueConnection("stage", "Shop staging", "db.example.com", "shop", DBEnvironment::Staging);
    struct Case {
        const char* name;
        // Edits the worktree and its lookups in place. A std::function holds it because two cases
        // capture the connections above while the others capture nothing.
        std::function<void(GitWorktree&, WorktreeLookups&)> set;
        std::vector<WorktreeFactsGroup> groups;
    };
    const Case cases[] = {
        {"nothing known", [](GitWorktree&, WorktreeLookups&) {}, {}},
        {"base",
         [](GitWorktree& w, WorktreeLookups&) { w.base = "main"; },
         {{{"off ", Tone::Label}, {"main", Tone::Value}}}},
        {"detached",
         [](GitWorktree& w, WorktreeLookups&) { w.branch.reset(); },
         {{{"detached at ", Tone::Label}, {"a1b2c3d", Tone::Value}}}},
        {"detached without a head",
         [](GitWorktree& w, WorktreeLookups&) {
             // With the branch gone the text would be "detached at " plus the short head. With the
             // head gone too there is no value to follow that label, so the whole group must drop
             // out rather than end in a bare label.
             w.branch.reset();
             w.head.reset();
         },
         {}},
        {"compose service without a connection",
         [](GitWorktree& w, WorktreeLookups&) { w.db = queueDB("db", 5433); },
         {{{"db:5433/shop", Tone::Value}, {", no compose file for it", Tone::Label}}}},
        {"dotted host is a plain address",
         [](GitWorktree& w, WorktreeLookups&) { w.db = queueDB("db.internal"); },
         {{{"db.internal:5432/shop", Tone::Value}}}},
        {"the main checkout's database",
         [](GitWorktree& w, WorktreeLookups&) { w.db = queueDB("127.0.0.1", 5432, "shop", std::nullopt, true); },
         {{{"localhost:5432/shop", Tone::Value}, {", as the main checkout", Tone::Label}}}},
        {"a production connection is all red",
         [&](GitWorktree& w, WorktreeLookups& l) {
             // The worktree's database only refers to the connection by "prod"; the name "Shop
             // prod" and the environment come from the connection in the lookups, so both have to
             // be set.
             w.db = queueDB("db.example.com", 5432, "shop", "prod");
             l.connection = prod;
         },
         {{{"db.example.com:5432/shop", Tone::Danger},
           {", your connection ", Tone::Danger},
           {"Shop prod", Tone::Danger}}}},
        {"a staging connection is grey",
         [&](GitWorktree& w, WorktreeLookups& l) {
             // Same address as the production case, with a staging connection in its place. The
             // tones fall back to Value and Label, so it is the connection's environment that
             // turns the runs red, not the host or the database.
             w.db = queueDB("db.example.com", 5432, "shop", "stage");
             l.connection = stage;
         },
         {{{"db.example.com:5432/shop", Tone::Value},
           {", your connection ", Tone::Label},
           {"Shop staging", Tone::Value}}}},
        {"last change under a minute",
         [](GitWorktree& w, WorktreeLookups&) { w.lastChange = queueAgo(59); },
         {{{"last change ", Tone::Label}, {"now", Tone::Value}}}},
        {"last change an hour ago",
         [](GitWorktree& w, WorktreeLookups&) { w.lastChange = queueAgo(3600); },
         {{{"last change ", Tone::Label}, {"1 h", Tone::Value}, {" ago", Tone::Label}}}},
        {"waiting without text",
         [](GitWorktree& w, WorktreeLookups&) { w.signal = queueSignal(State::Waiting, 7200); },
         {{{"waiting ", Tone::Label}, {"2 h", Tone::Value}, {" ago", Tone::Label}}}},
        {"done with text, just now",
         [](GitWorktree& w, WorktreeLookups&) { w.signal = queueSignal(State::Done, 5, "tests pass"); },
         {{{"done ", Tone::Label}, {"now", Tone::Value}, {": ", Tone::Label}, {"tests pass", Tone::Value}}}},
        {"working says nothing",
         [](GitWorktree& w, WorktreeLookups&) { w.signal = queueSignal(State::Working, 5, "busy"); },
         {}},
        {"groups in order",
         [](GitWorktree& w, WorktreeLookups&) {
             // Set in the reverse of the expected order, to show that the order of the groups is
             // fixed by runs(): base, last change, signal. The ages also show the rounding to
             // minutes: 120 s is "2 min" and 300 s is "5 min".
             w.signal = queueSignal(State::Done, 120);
             w.lastChange = queueAgo(300);
             w.base = "develop";
         },
         {{{"off ", Tone::Label}, {"develop", Tone::Value}},
          {{"last change ", Tone::Label}, {"5 min", Tone::Value}, {" ago", Tone::Label}},
          {{"done ", Tone::Label}, {"2 min", Tone::Value}, {" ago", Tone::Label}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that nothing a case sets can leak into the next one.
        GitWorktree w = queueWorktree("agent-1", std::string("fix/crash"));
        WorktreeLookups l = lookupsOn();
        c.set(w, l);
        // Groups, runs, texts and tones are compared in one go. Under a minute an age is "now" and
        // takes no " ago" run, as with 59 s; 3600 s gives "1 h" followed by " ago".
        EXPECT_EQ(WorktreeFacts::runs(w, l, queueNow()), c.groups);
    }
}

TEST(WorktreeFacts, PlainTextJoinsGroupsWithMiddleDots) {
    GitWorktree w = queueWorktree("agent-1", std::string("fix/crash"));
    w.base = "main";
    w.lastChange = queueAgo(10);
    // Runs inside a group are joined with nothing between them, since labels such as "off " bring
    // their own spaces. Only groups get the dot: "off " + "main", then the separator, then "last
    // change " + "now".
    EXPECT_EQ(WorktreeFacts::plainText(WorktreeFacts::runs(w, lookupsOn(), queueNow())),
              QStringLiteral("off main \u00B7 last change now"));
}

// No database gives no sentence at all, not an empty one. Otherwise the wording depends on the
// kind of host, on whether a connection matches, and on what else is saved.
TEST(WorktreeFacts, DatabaseSentences) {
    const DBConnection prod = queueConnection("prod", "Shop prod", "db.example.com", "shop", DBEnvironment::Production);
    // Shares the host of the address under test but holds the database crm instead of shop, so it
    // can match as a server only and never as the connection itself.
    const DBConnection other = queueConnection("crm", "CRM", "db.example.com", "crm");
    struct Case {
        const char* name;
        std::optional<WorktreeDB> db;
        // The connection that matches the worktree's database, kept apart from the saved list
        // below, which is searched for another database on the same server.
        std::optional<DBConnection> connection;
        std::vector<DBConnection> saved;
        std::optional<QString> sentence;
    };
    // A bare name such as postgres reads as a compose service, while a dotted one reads as an
    // address. Localhost has no dot either but is an exception: "[LOCALHOST]" loses its brackets
    // and capitals and is printed as localhost:5432/shop.
    const Case cases[] = {
        {"no database", std::nullopt, std::nullopt, {}, std::nullopt},
        {"compose service",
         queueDB("postgres", 5432, "shop"),
         std::nullopt,
         {},
         "Its .env names postgres:5432/shop, a compose service this checkout has no compose file for."},
        {"bracketed localhost is no compose service",
         queueDB("[LOCALHOST]"),
         std::nullopt,
         {},
         "Its .env points at localhost:5432/shop, not one of your connections."},
        {"dotted host, nothing saved",
         queueDB("db.internal"),
         std::nullopt,
         {},
         "Its .env points at db.internal:5432/shop, not one of your connections."},
        {"another database on a saved server",
         queueDB("db.example.com"),
         std::nullopt,
         {other},
         "Its .env points at db.example.com:5432/shop, not one of your connections: another database on the server "
         "of your connection CRM."},
        {"a production connection, same as main",
         queueDB("db.example.com", 5432, "shop", "prod", true),
         prod,
         {prod},
         "Its .env points at the same database as the main checkout, db.example.com:5432/shop, your connection Shop "
         "prod (production)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitWorktree w = queueWorktree("agent-1", std::string("fix/crash"));
        w.db = c.db;
        WorktreeLookups l = lookupsOn();
        // Matching is not part of this test: the match is handed over ready made, and
        // databaseSentence only has to word it.
        l.connection = c.connection;
        l.connections = c.saved;
        EXPECT_EQ(WorktreeFacts::databaseSentence(w, l), c.sentence);
    }
}

// Fills in something for each kind of line, so that all six appear and their order can be checked
// by index: branch, counts, last change, database, signal, and what a click does.
TEST(WorktreeFacts, HelpLinesInOrder) {
    // The false makes this a worktree that is not an agent's, which is why the last line offers
    // Work Here on hover and not just the menu.
    GitWorktree w = queueWorktree("feature-login", std::string("feature/login"), false);
    w.base = "main";
    w.ahead = 2;
    w.additions = 40;
    w.deletions = 3;
    w.lastChange = queueAgo(300);
    w.db = queueDB("db.internal");
    w.signal = queueSignal(State::Waiting, 7200);
    WorktreeLookups l = lookupsOn();
    l.progress = ReviewProgress{1, 5};
    // Already seen, which adds "(reviewed since)" to the signal line.
    l.unseen = false;
    const QStringList lines = WorktreeFacts::helpLines(w, l, std::nullopt, false, queueNow());
    // An assertion and not an expectation, because the lines below index the list and must not run
    // past its end.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("feature/login off main, the branch it was made from."));
    // The deletions are written with the minus sign U+2212, not with a hyphen, so a plain "-3"
    // would not match.
    EXPECT_EQ(lines[1], QStringLiteral("2 commits ahead, +40 \u22123 against main; 1 of 5 files reviewed."));
    EXPECT_EQ(lines[2], QStringLiteral("Last change 5 minutes ago (a guess from the files' dates)."));
    EXPECT_EQ(lines[3], QStringLiteral("Its .env points at db.internal:5432/shop, not one of your connections."));
    EXPECT_EQ(lines[4], QStringLiteral("Said waiting 2 hours ago (reviewed since)"));
    // Only the start is compared; the wording after it depends on the kind of worktree and on
    // whether it is active, and is checked by its ending in the signal test.
    EXPECT_TRUE(
        lines[5].startsWith(QStringLiteral("Click to review what it changed against main. Work Here (on hover, "
                                           "or in the menu) makes files, ")))
        << lines[5].toStdString();
}

TEST(WorktreeFacts, BranchAndCountLinesByCase) {
    // Only the number of entries counts for the help line, so default entries are enough: one
    // gives "1 file", three give "3 files".
    GitStatus oneFile;
    oneFile.entries.resize(1);
    GitStatus threeFiles;
    threeFiles.entries.resize(3);
    struct Case {
        const char* name;
        std::function<void(GitWorktree&, WorktreeLookups&)> set;
        std::optional<GitStatus> status;
        QString first;
        // Without a value the counts line must be absent, and the line on clicking then comes
        // straight after the branch line.
        std::optional<QString> counts;  // the second line when it is a counts line
    };
    const Case cases[] = {
        {"main checkout", [](GitWorktree& w, WorktreeLookups&) { w = queueMain(); }, std::nullopt,
         "The main checkout, on main.", std::nullopt},
        {"no base known", [](GitWorktree&, WorktreeLookups&) {}, std::nullopt,
         "fix/crash: where it was made from is not known, it is reviewed against main.", std::nullopt},
        {"detached", [](GitWorktree& w, WorktreeLookups&) { w.branch.reset(); }, std::nullopt, "Detached at a1b2c3d.",
         std::nullopt},
        {"no commit yet",
         [](GitWorktree& w, WorktreeLookups&) {
             w.branch.reset();
             w.head.reset();
         },
         std::nullopt, "Detached at no commit yet.", std::nullopt},
        {"one of each", [](GitWorktree& w, WorktreeLookups&) { w.ahead = 1; }, oneFile,
         "fix/crash: where it was made from is not known, it is reviewed against main.",
         "1 commit ahead, 1 file uncommitted."},
        {"zero ahead and a one-sided diff say nothing",
         [](GitWorktree& w, WorktreeLookups&) {
             // Zero commits ahead add no words, and additions without known deletions are no full
             // diff, so neither shows. What remains is the status: "3 files uncommitted."
             w.ahead = 0;
             w.additions = 5;
         },
         threeFiles, "fix/crash: where it was made from is not known, it is reviewed against main.",
         "3 files uncommitted."},
        {"an empty diff says nothing",
         [](GitWorktree& w, WorktreeLookups&) {
             // Here both sides are known but zero. That is dropped as well, so no "+0" appears and
             // the counts line goes away altogether.
             w.additions = 0;
             w.deletions = 0;
         },
         std::nullopt, "fix/crash: where it was made from is not known, it is reviewed against main.", std::nullopt},
        {"only review progress",
         [](GitWorktree&, WorktreeLookups& l) {
             // Progress alone is enough for a counts line, which then starts with the progress and
             // says nothing about commits or a diff.
             l.progress = ReviewProgress{1, 5};
         },
         std::nullopt, "fix/crash: where it was made from is not known, it is reviewed against main.",
         "1 of 5 files reviewed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitWorktree w = queueWorktree("agent-1", std::string("fix/crash"));
        WorktreeLookups l = lookupsOn();
        c.set(w, l);
        const QStringList lines = WorktreeFacts::helpLines(w, l, c.status, false, queueNow());
        // Both branches below read lines[1], so two lines are the least that must be there.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], c.first);
        if (c.counts) EXPECT_EQ(lines[1], *c.counts);
        else EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Click to review")));
    }
}

TEST(WorktreeFacts, SignalLineSaysReviewedSinceOnlyOnceSeen) {
    GitWorktree w = queueWorktree("agent-1", std::string("fix/crash"));
    w.signal = queueSignal(State::Done, 90, "ready for review");
    WorktreeLookups l = lookupsOn();
    // The same signal is worded twice, with only this flag changed in between, so the flag alone
    // accounts for the added words.
    l.unseen = true;
    const QStringList unseen = WorktreeFacts::helpLines(w, l, std::nullopt, false, queueNow());
    // contains() compares whole lines, so this also proves that nothing follows the text while the
    // signal is unseen. The 90 seconds are rounded down to "1 minute".
    EXPECT_TRUE(unseen.contains(QStringLiteral("Said done 1 minute ago: ready for review")))
        << unseen.join('\n').toStdString();
    l.unseen = false;
    const QStringList seen = WorktreeFacts::helpLines(w, l, std::nullopt, false, queueNow());
    EXPECT_TRUE(seen.contains(QStringLiteral("Said done 1 minute ago: ready for review (reviewed since)")));
    // An agent's worktree points at the menu; the active one says it is followed.
    EXPECT_TRUE(seen.last().endsWith(QStringLiteral("Work in This Worktree is in the menu.")));
    // The fourth argument marks the worktree as the active one; it changes the last line even
    // though this is still an agent's worktree.
    EXPECT_TRUE(WorktreeFacts::helpLines(w, l, std::nullopt, true, queueNow())
                    .last()
                    .endsWith(QStringLiteral("and changes follow this worktree.")));
    // A working signal gives no line of its own, so none of the lines may start with "Said ".
    w.signal = queueSignal(State::Working, 90);
    for (const QString& line : WorktreeFacts::helpLines(w, l, std::nullopt, false, queueNow()))
        EXPECT_FALSE(line.startsWith(QStringLiteral("Said ")));
}

}  // namespace
}  // namespace tolvan::ui::testing
