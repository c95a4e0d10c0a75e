/*
 * Covers two small parts of the diff card that follow its model without being told: the line of
 * status counts, and the menu item that rolls back all listed files. The counts are tested by
 * setting a status and resizing the widget around its preferred width. The item is tested by
 * changing permissions, order and filter on the model and reading its title and state straight
 * afterwards. Choosing it only hands a pending discard to a callback, which the rig collects.
 */
#include "TolvanUI/views/diff/StatusCounts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "TolvanUI/views/diff/RollbackAllItem.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using Status = GitFileChange::Status;

QStringList countsShown(const StatusCounts& counts) {
    QStringList out;
    for (const auto& item : counts.shownItems()) out << item.text;
    return out;
}

TEST(StatusCounts, ShowsWordsWhenTheyFitElseLettersAndExplainsTheBranch) {
    DiffCard card;
    StatusCounts counts(*card.model);
    EXPECT_TRUE(counts.isHidden());  // no status yet

    GitStatus status;
    status.branch = "feature";
    status.upstream = "origin/feature";
    status.ahead = 0;
    status.behind = 2;
    // Three files give four counts, because b.c has both a staged and an unstaged change and is
    // counted as modified and as staged. a.c is the conflicted one and c.c the untracked one.
    status.entries = {diffEntry("a.c", std::nullopt, std::nullopt, false, true),
                      diffEntry("b.c", Status::Modified, Status::Modified),
                      diffEntry("c.c", std::nullopt, std::nullopt, true)};
    card.model->setStatus(status);
    EXPECT_FALSE(counts.isHidden());
    EXPECT_EQ(counts.toolTip(), QStringLiteral("On feature.\nTracking origin/feature, 0 ahead, 2 behind"));

    // Exactly the preferred width still fits the words, and one pixel less switches to letters,
    // which pins the boundary from both sides.
    counts.resize(counts.sizeHint().width(), 20);
    EXPECT_FALSE(counts.compact());
    EXPECT_EQ(countsShown(counts),
              (QStringList{QStringLiteral("\u00B7"), "1 conflicted", "1 modified", "1 untracked", "1 staged"}));
    counts.resize(counts.sizeHint().width() - 1, 20);
    EXPECT_TRUE(counts.compact());
    EXPECT_EQ(countsShown(counts), (QStringList{QStringLiteral("\u00B7"), "1U", "1M", "1?", "1S"}));
    counts.resize(5, 20);  // neither fits: the compact form
    EXPECT_TRUE(counts.compact());

    // An empty status has no branch, no upstream and no entries: the tooltip calls that a detached
    // HEAD and drops the tracking line, and the counts collapse to one word.
    card.model->setStatus(GitStatus{});
    counts.resize(400, 20);
    EXPECT_EQ(countsShown(counts), (QStringList{QStringLiteral("\u00B7"), "Clean"}));
    EXPECT_EQ(counts.toolTip(), QStringLiteral("Detached HEAD."));
}

struct RollbackCard {
    DiffCard card;
    std::vector<PendingDiscard> asked;
    RollbackCard() {
        GitStatus status;
        status.entries = {diffEntry("a.c", std::nullopt, Status::Modified),
                          diffEntry("b.c", std::nullopt, Status::Modified),
                          diffEntry("c.c", std::nullopt, Status::Modified)};
        card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c", "c.c"}), status);
        // The callback captures this, so the rig must not be moved once built.
        card.model->staging().setOnRollback([this](const PendingDiscard& pending) { asked.push_back(pending); });
    }
};

TEST(RollbackAllItem, HiddenWithoutTheRightToDiscard) {
    RollbackCard r;
    // Three files are listed, so it is the missing permission alone that hides and disables the
    // item.
    r.card.model->list().setOrder({"a.c", "b.c", "c.c"});
    RollbackAllItem item(*r.card.model);
    EXPECT_FALSE(item.isVisible());
    EXPECT_EQ(item.text(), QStringLiteral("Rollback All\u2026"));
    EXPECT_FALSE(item.isEnabled());
    // A disabled QAction ignores trigger(), so no question may arrive.
    item.trigger();
    EXPECT_TRUE(r.asked.empty());

    r.card.model->staging().setPermissions(true, true, true);
    EXPECT_TRUE(item.isVisible());
    EXPECT_TRUE(item.isEnabled());
}

TEST(RollbackAllItem, TitleFollowsTheListAndChoosingItAsksFirst) {
    RollbackCard r;
    r.card.model->staging().setPermissions(true, true, true);
    RollbackAllItem item(*r.card.model);
    // One file takes the singular, a filter changes the wording, and an empty list drops the
    // number and disables the item.
    const struct {
        std::vector<std::string> order;
        bool filtered;
        const char* title;
    } cases[] = {
        {{"a.c"}, false, "Rollback All 1 File\u2026"},
        {{"a.c", "b.c", "c.c"}, false, "Rollback All 3 Files\u2026"},
        {{"a.c", "c.c"}, true, "Rollback the 2 Filtered Files\u2026"},
        {{}, false, "Rollback All\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        r.card.model->list().setOrder(c.order);
        r.card.model->list().setFiltered(c.filtered);
        EXPECT_EQ(item.text(), QString::fromUtf8(c.title));
        EXPECT_EQ(item.isEnabled(), !c.order.empty());
    }

    // The last case above left the list empty and unfiltered, so both are set again. b.c stays out
    // and must not appear in the discard.
    r.card.model->list().setOrder({"a.c", "c.c"});
    r.card.model->list().setFiltered(true);
    // Forgets the calls made while loading, so the final check sees only what the item caused.
    r.card.client->clearCalls();
    QMenu more;
    // addAction() takes no ownership. The menu is declared after the item and so is destroyed
    // first.
    more.addAction(&item);
    item.trigger();
    // Runs whatever is still pending, so a request sent late would be caught too.
    r.card.drain();
    // The window's question gets the discard; nothing is sent to the box.
    ASSERT_EQ(r.asked.size(), 1u);
    EXPECT_EQ(r.asked.front().request.paths, (std::vector<std::string>{"a.c", "c.c"}));
    EXPECT_EQ(r.asked.front().named, "the 2 filtered files");
    EXPECT_TRUE(r.card.client->calls().empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
