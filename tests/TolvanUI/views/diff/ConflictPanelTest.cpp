/*
 * Checks the panel that offers ways to resolve one conflicted file, from reading the names of the
 * two sides to the hooks its buttons call. PanelCard loads a card with src/app/main.c in conflict,
 * records what reaches the merge and take hooks, and builds the panel hidden. Showing it is what
 * triggers the read of the sides, so tests call show before they look at labels or click. Taking a
 * side goes through a dialog: the click sets a pending side, and the answer either calls the hook
 * or drops it.
 */
#include "TolvanUI/views/diff/ConflictPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui::testing {
namespace {

// Builds a one-hunk diff in which each conflict is four added lines, from the opening marker to
// the closing one. With 3 markers the hunk has 12 lines and the panel's title says "3 conflicts".
// The line numbers start again at 1 for every conflict.
GitFileDiff panelMarkers(const std::string& path, int markers) {
    GitFileDiff diff;
    diff.path = path;
    GitHunk hunk;
    for (int i = 0; i < markers; ++i) {
        hunk.lines.push_back(GitDiffLine{GitDiffLine::Kind::Added, "<<<<<<< HEAD", std::nullopt, 1, false});
        hunk.lines.push_back(GitDiffLine{GitDiffLine::Kind::Added, "ours", std::nullopt, 2, false});
        hunk.lines.push_back(GitDiffLine{GitDiffLine::Kind::Added, "=======", std::nullopt, 3, false});
        hunk.lines.push_back(GitDiffLine{GitDiffLine::Kind::Added, ">>>>>>> feature", std::nullopt, 4, false});
    }
    diff.hunks.push_back(hunk);
    return diff;
}

// The hooks capture this, so a PanelCard has to stay where it was constructed. The panel uses the
// card's model and is declared last, so that it is destroyed first.
struct PanelCard {
    DiffCard card;
    std::vector<std::string> merged;
    std::vector<std::pair<std::string, GitConflictSide>> taken;
    std::unique_ptr<ConflictPanel> panel;

    explicit PanelCard(bool canResolve = true) {
        card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
            // Argument 4 of a "fileDiff" call is the path, so the answer is always for the file
            // that was asked for.
            return panelMarkers(call.args.at(4).get<std::string>(), 3);
        });
        GitConflict conflict;
        conflict.path = "src/app/main.c";
        conflict.oursLabel = "main (HEAD)";
        conflict.theirsLabel = "feature, being merged";
        // This answer is given for any path, README included. The tests therefore tell one read
        // from another by the number of calls, not by the labels.
        card.client->answerAlways("conflict", conflict);
        GitStatus status;
        status.entries = {diffEntry("src/app/main.c", std::nullopt, std::nullopt, false, true)};
        card.load(diffSummary("HEAD", "WORKTREE", {"src/app/main.c"}), status);
        // The one flag sets all three permissions, so a test has either every right or none.
        card.model->staging().setPermissions(canResolve, canResolve, canResolve);
        card.model->staging().setOnConflict([this](const std::string& path) { merged.push_back(path); });
        card.model->staging().setOnTake(
            [this](const std::string& path, GitConflictSide side) { taken.emplace_back(path, side); });
        // Built after the card has loaded and left hidden, which lets the first test see the panel
        // before it has read anything.
        panel = std::make_unique<ConflictPanel>(*card.model, "src/app/main.c");
        panel->resize(560, 420);
    }
    void show() {
        panel->show();
        settle();
    }
    void settle() {
        card.drain();
        QApplication::processEvents();
    }
    // Finds a button of the open question by its exact text, or returns null if none has it. The
    // dialog is dereferenced at once, so a take button must have been clicked before.
    QPushButton* dialogButton(const QString& text) const {
        for (QAbstractButton* button : panel->takeDialog()->buttons())
            if (button->text() == text) return qobject_cast<QPushButton*>(button);
        return nullptr;
    }
};

TEST(ConflictPanel, LoadsTheSidesWhenShownAndNamesTheConflicts) {
    PanelCard p;
    // An ellipsis stands in for the side's name until the sides are read, and a hidden panel has
    // not asked for them yet.
    EXPECT_EQ(p.panel->oursLabel()->text(), QStringLiteral("\u2026"));
    EXPECT_EQ(p.card.client->callCount("conflict"), 0u);
    p.show();
    EXPECT_EQ(p.card.client->callCount("conflict"), 1u);
    EXPECT_EQ(p.panel->titleLabel()->text(), QStringLiteral("main.c: 3 conflicts"));
    EXPECT_EQ(p.panel->oursLabel()->text(), QStringLiteral("main (HEAD)"));
    EXPECT_EQ(p.panel->theirsLabel()->text(), QStringLiteral("feature, being merged"));

    // Another file: its own sides load; its diff is not loaded, so no count.
    p.panel->setPath("README");
    p.settle();
    EXPECT_EQ(p.card.client->callCount("conflict"), 2u);
    EXPECT_EQ(p.panel->titleLabel()->text(), QStringLiteral("README is conflicted"));
}

TEST(ConflictPanel, ReadsTheSidesAgainWhenTheCardReloadsWhileShown) {
    // A fetch, a cherry-pick or a stash apply reloads the card, which drops
    // the sides it had read; the panel on screen keeps naming them.
    PanelCard p;
    p.show();
    ASSERT_EQ(p.panel->oursLabel()->text(), QStringLiteral("main (HEAD)"));
    GitStatus status;
    status.entries = {diffEntry("src/app/main.c", std::nullopt, std::nullopt, false, true)};
    p.card.load(diffSummary("HEAD", "WORKTREE", {"src/app/main.c"}), status);
    p.settle();
    // One read for the first show and one after the reload. The labels alone would not prove the
    // second, as both answers carry the same names.
    EXPECT_EQ(p.card.client->callCount("conflict"), 2u);
    EXPECT_EQ(p.panel->oursLabel()->text(), QStringLiteral("main (HEAD)"));
    EXPECT_EQ(p.panel->theirsLabel()->text(), QStringLiteral("feature, being merged"));

    // A hidden panel reads nothing until it is shown again.
    p.panel->hide();
    p.card.load(diffSummary("HEAD", "WORKTREE", {"src/app/main.c"}), status);
    p.settle();
    // Still 2: the reload dropped the sides, but reading them waits for the show below, which
    // makes it 3.
    EXPECT_EQ(p.card.client->callCount("conflict"), 2u);
    p.show();
    EXPECT_EQ(p.card.client->callCount("conflict"), 3u);
    EXPECT_EQ(p.panel->oursLabel()->text(), QStringLiteral("main (HEAD)"));
}

TEST(ConflictPanel, ButtonsCallTheCardsHooksWithTheRightSide) {
    PanelCard p;
    p.show();
    ASSERT_TRUE(p.panel->mergeButton()->isVisible());
    QTest::mouseClick(p.panel->mergeButton(), Qt::LeftButton);
    EXPECT_EQ(p.merged, std::vector<std::string>{"src/app/main.c"});

    QTest::mouseClick(p.panel->takeTheirsButton(), Qt::LeftButton);
    // The side is pending while the question is open, and the hook has not been called at this
    // point.
    ASSERT_EQ(p.panel->pendingTake(), GitConflictSide::Theirs);
    ASSERT_TRUE(p.panel->takeDialog());
    EXPECT_EQ(p.panel->takeDialog()->text(), QStringLiteral("Take theirs for main.c?"));
    // The text names the side by the conflict's own label, "feature, being merged", so the user
    // sees which version will replace the file.
    EXPECT_EQ(p.panel->takeDialog()->informativeText(),
              QStringLiteral("The whole file as feature, being merged has it. The other side's changes to it are "
                             "dropped, and it is marked resolved."));
    ASSERT_TRUE(p.dialogButton(QStringLiteral("Cancel")));
    p.dialogButton(QStringLiteral("Cancel"))->click();
    p.settle();
    // Cancel must both leave the hook alone and clear the pending side.
    EXPECT_TRUE(p.taken.empty());
    EXPECT_EQ(p.panel->pendingTake(), std::nullopt);

    // Asked again, and confirmed this time.
    QTest::mouseClick(p.panel->takeTheirsButton(), Qt::LeftButton);
    // Cancelling must not use up the offer: the same button has to bring up a question again, and
    // dialogButton needs it open.
    ASSERT_TRUE(p.panel->takeDialog());
    EXPECT_EQ(p.panel->takeDialog()->text(), QStringLiteral("Take theirs for main.c?"));
    ASSERT_TRUE(p.dialogButton(QStringLiteral("Take Theirs")));
    p.dialogButton(QStringLiteral("Take Theirs"))->click();
    p.settle();
    ASSERT_EQ(p.taken.size(), 1u);
    EXPECT_EQ(p.taken.front(), std::make_pair(std::string("src/app/main.c"), GitConflictSide::Theirs));
    EXPECT_EQ(p.panel->pendingTake(), std::nullopt);

    QTest::mouseClick(p.panel->takeOursButton(), Qt::LeftButton);
    ASSERT_TRUE(p.dialogButton(QStringLiteral("Take Ours")));
    p.dialogButton(QStringLiteral("Take Ours"))->click();
    p.settle();
    ASSERT_EQ(p.taken.size(), 2u);
    // The list still holds the first take, so the new one is at its back.
    EXPECT_EQ(p.taken.back().second, GitConflictSide::Ours);

    QTest::mouseClick(p.panel->markersButton(), Qt::LeftButton);
    // Showing the markers calls no hook and asks nothing; it adds the path to the model's set of
    // files shown with their markers.
    EXPECT_TRUE(p.card.model->conflicts().markersShown().contains("src/app/main.c"));
}

TEST(ConflictPanel, WithoutTheRightToResolveOnlyTheNoteAndTheMarkers) {
    PanelCard p(false);
    p.show();
    EXPECT_FALSE(p.panel->mergeButton()->isVisible());
    EXPECT_FALSE(p.panel->takeOursButton()->isVisible());
    EXPECT_FALSE(p.panel->takeTheirsButton()->isVisible());
    EXPECT_TRUE(p.panel->noteLabel()->isVisible());
    ASSERT_TRUE(p.panel->markersButton()->isVisible());
    // Even called directly, nothing reaches the hooks.
    p.panel->resolveInMergeWindow();
    EXPECT_TRUE(p.merged.empty());
    // Looking at the markers writes nothing, so it stays available without the right to resolve.
    QTest::mouseClick(p.panel->markersButton(), Qt::LeftButton);
    EXPECT_TRUE(p.card.model->conflicts().markersShown().contains("src/app/main.c"));
}

// Both panels in both looks: the whole text, the offers of one that can
// resolve and the note of one that cannot; nothing cut.
TEST(ConflictPanelScreenshots, ResolvableAndNot) {
    PanelCard resolvable;
    resolvable.show();
    PanelCard readOnly(false);
    readOnly.show();
    // The lines both panels share: the title, the hint, and each side's caption joined with its
    // name.
    const QStringList head{QStringLiteral("main.c: 3 conflicts"),
                           QStringLiteral("Both sides changed it. Pick what stays in the merge window, line by line."),
                           QStringLiteral("Ours main (HEAD)"), QStringLiteral("Theirs feature, being merged")};
    // These buttons open a window or a question: their ellipsis is their own.
    const QStringList opens{QStringLiteral("Resolve in the Merge Window\u2026"), QStringLiteral("Take Ours\u2026"),
                            QStringLiteral("Take Theirs\u2026")};
    QStringList offers = head;
    // The merge button has a line of its own; the two take buttons and the markers button stand
    // together on the next and are read as one line.
    offers << opens[0] << opens[1] + QLatin1Char(' ') + opens[2] + QStringLiteral(" Show the Markers");
    QStringList note = head;
    note << QStringLiteral("Resolve it on the computer. Git writes are computer only for now.")
         << QStringLiteral("Show the Markers");
    // The texts in opens are passed along so that their ellipsis is accepted and not taken for
    // text cut short.
    for (const Shot& shot : expectSoundShots(
             *resolvable.panel, QStringLiteral("diff-conflict-panel"), QStringLiteral("resolvable"),
             [&] { resolvable.settle(); }, opens))
        EXPECT_EQ(shot.lines(resolvable.panel.get(), resolvable.panel.get()), offers);
    // No such list is passed here, as the buttons whose text ends in an ellipsis are hidden in
    // this panel.
    for (const Shot& shot : expectSoundShots(*readOnly.panel, QStringLiteral("diff-conflict-panel"),
                                             QStringLiteral("note"), [&] { readOnly.settle(); }))
        EXPECT_EQ(shot.lines(readOnly.panel.get(), readOnly.panel.get()), note);
}

}  // namespace
}  // namespace tolvan::ui::testing
