/*
 * Checks how the sidebar remembers which rows are open, and the part of SidebarState that stores
 * this and passes on requests. SidebarFolds keeps a set of folded and a set of unfolded ids for
 * each list; an id in neither follows the default given by the caller. The folds are written as a
 * dictionary of sorted id lists under a key made from box and project, and SidebarState reads and
 * writes them through Prefs. The last test covers when a posted request sends signals.
 */
#include "TolvanUI/models/scope/sidebar/SidebarFolds.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

using List = SidebarFolds::List;

TEST(SidebarFolds, AnExplicitToggleWinsOverTheDefaultAndUnfoldWinsOverFold) {
    SidebarFolds folds;
    EXPECT_TRUE(folds.isOpen("a", List::Db, true));
    EXPECT_FALSE(folds.isOpen("a", List::Db, false));

    // The second argument says whether the row is open, so false folds it. This overrides the
    // default of true on the next line.
    folds.set("a", false, List::Db);
    EXPECT_FALSE(folds.isOpen("a", List::Db, true));
    EXPECT_TRUE(folds.isOpen("a", List::Files, true));  // another list knows nothing of it
    folds.set("a", true, List::Db);
    EXPECT_TRUE(folds.isOpen("a", List::Db, false));
    // Opening a row takes its id out of the folded set as well as adding it to the unfolded one,
    // so set() never leaves an id in both.
    EXPECT_FALSE(folds.folded[List::Db].contains("a"));

    // Stored data holding an id in both sets reads as open.
    const SidebarFolds both = SidebarFolds::fromDictionary(
        {{QStringLiteral("db.folded"), {QStringLiteral("x")}}, {QStringLiteral("db.unfolded"), {QStringLiteral("x")}}});
    EXPECT_TRUE(both.isOpen("x", List::Db, false));
}

TEST(SidebarFolds, TheStoredFormIsSortedSkipsEmptySetsAndIgnoresStrangeKeys) {
    SidebarFolds folds;
    folds.set("root-b", false, List::Files);
    folds.set("root-a", false, List::Files);
    folds.set("root-a", true, List::Files);  // leaves "files.folded" with root-b only
    folds.set("shop", true, List::Db);
    // Three toggles in a row: the last one decides, and the id must not linger in "git.unfolded".
    folds.set("gone", false, List::Git);
    folds.set("gone", true, List::Git);
    folds.set("gone", false, List::Git);
    const SidebarFolds::Dictionary expected = {
        {QStringLiteral("db.unfolded"), {QStringLiteral("shop")}},
        {QStringLiteral("files.folded"), {QStringLiteral("root-b")}},
        {QStringLiteral("files.unfolded"), {QStringLiteral("root-a")}},
        {QStringLiteral("git.folded"), {QStringLiteral("gone")}},
    };
    EXPECT_EQ(folds.dictionary(), expected);

    SidebarFolds::Dictionary stored = expected;
    // "stack" is not a list the folds know, so its entry is dropped on reading and does not come
    // back on writing.
    stored[QStringLiteral("stack.folded")] = {QStringLiteral("x")};
    // Unsorted and with a duplicate; reading into a std::set turns b, a, b into a, b.
    stored[QStringLiteral("db.folded")] = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")};
    const SidebarFolds read = SidebarFolds::fromDictionary(stored);
    EXPECT_EQ(read.folded.at(List::Db), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(read.dictionary().count(QStringLiteral("stack.folded")), 0u);

    // Sets that lost their last id are written as nothing.
    SidebarFolds emptied;
    emptied.folded[List::Db] = {};
    emptied.unfolded[List::Git] = {};
    EXPECT_TRUE(emptied.dictionary().empty());
}

// The slash, the backslash and the percent sign become %2F, %5C and %25, while a space stays.
// Escaping the percent sign itself keeps a name that already contains "%2F" from sharing a key
// with one that contains a slash.
TEST(SidebarFolds, TheKeyEscapesBoxAndProjectAndEndsInADotWithoutAProject) {
    const struct Case {
        QString box;
        std::optional<std::string> project;
        QString key;
    } cases[] = {
        {QStringLiteral("this computer"), std::string("shop"), QStringLiteral("sidebar.folds.this computer.shop")},
        {QStringLiteral("laptop/work"), std::string("a\\b%"), QStringLiteral("sidebar.folds.laptop%2Fwork.a%5Cb%25")},
        {QStringLiteral("this computer"), std::nullopt, QStringLiteral("sidebar.folds.this computer.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(SidebarFolds::storageKey(c.box, c.project), c.key);
    }
}

TEST(SidebarState, FoldsSurviveARestartInTheIniFileAndStayWithTheirProject) {
    tolvan::testing::TempDir dir;
    const QString file = QString::fromStdString((dir.path() / "tolvanbox.conf").string());
    {
        // The inner block stands for the first run: state and prefs are destroyed at its end, so
        // what the second run reads has to come from the file.
        auto prefs = Prefs::openIniFile(file);
        SidebarState state(*prefs, QStringLiteral("this computer"), std::string("shop"));
        QSignalSpy changed(&state, &SidebarState::foldsChanged);
        state.setFold("prod", true, List::Db);
        state.setFold("repo", false, List::Git);
        state.setFold("repo", false, List::Git);  // equal: stored again, nobody told
        // Three calls but two signals, one for each fold that really changed.
        EXPECT_EQ(changed.count(), 2);
    }
    auto prefs = Prefs::openIniFile(file);
    SidebarState state(*prefs, QStringLiteral("this computer"), std::string("shop"));
    EXPECT_TRUE(state.folds().isOpen("prod", List::Db, false));
    EXPECT_FALSE(state.folds().isOpen("repo", List::Git, true));

    // Restoring replaces the current folds instead of adding to them, so a project with nothing
    // stored, or no project, starts empty.
    state.restoreFolds(std::string("blog"));
    EXPECT_EQ(state.folds(), SidebarFolds{});
    state.restoreFolds(std::nullopt);
    EXPECT_EQ(state.folds(), SidebarFolds{});
    // Moving to other projects did not overwrite what was stored for this one.
    state.restoreFolds(std::string("shop"));
    EXPECT_TRUE(state.folds().isOpen("prod", List::Db, false));
}

TEST(SidebarState, AStoredValueOfAnotherShapeGivesNoFolds) {
    auto prefs = Prefs::inMemory();
    const QString key = SidebarFolds::storageKey(QStringLiteral("this computer"), std::string("shop"));
    // A single string sits where a dictionary is expected. The constructor has to read it as no
    // folds, although the text looks like one of the dictionary's keys.
    prefs->setString(key, QStringLiteral("db.folded"));
    SidebarState state(*prefs, QStringLiteral("this computer"), std::string("shop"));
    EXPECT_EQ(state.folds(), SidebarFolds{});
}

TEST(SidebarState, ARequestPendingAlreadyNotifiesNobodyAndPostingShowsTheSidebarFirst) {
    auto prefs = Prefs::inMemory();
    SidebarState state(*prefs, QStringLiteral("this computer"), std::string("shop"));
    QSignalSpy changed(&state, &SidebarState::sidebarRequestChanged);
    QSignalSpy shown(&state, &SidebarState::showWanted);
    // Posting the same request twice changes nothing the second time, so one change is signalled.
    // The sidebar is asked to show both times, since it may have been hidden in between.
    state.post(SidebarRequest::exportConnections());
    state.post(SidebarRequest::exportConnections());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown.count(), 2);
    // Telling a repeated request from a new one rests on this comparison: requests to add are
    // equal only for the same tab, and export differs from import.
    EXPECT_EQ(SidebarRequest::add(SidebarTab::Db), SidebarRequest::add(SidebarTab::Db));
    EXPECT_NE(SidebarRequest::add(SidebarTab::Db), SidebarRequest::add(SidebarTab::Git));
    EXPECT_NE(SidebarRequest::exportConnections(), SidebarRequest::importConnections());
}

}  // namespace
}  // namespace tolvan::ui::testing
