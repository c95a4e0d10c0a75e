/*
 * Checks how a diff card loads, keeps and discards file diffs and the patch documents built from
 * them. Requests go through the fake client and can be held back, while document builds go through
 * the fixture's held work, so a test can let a reload, a newer request or a layout switch overtake
 * either one. Results that come late must leave the caches as they are. The remaining tests cover
 * eviction by recency, stepping through the file list, the patch font and the counts of untracked
 * files.
 */
#include <gtest/gtest.h>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

// Names count from 1, so n = 3 gives f1.c, f2.c and f3.c; the number in a name is also its place
// in the viewing order.
std::vector<std::string> diffFilesNames(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("f" + std::to_string(i) + ".c");
    return out;
}

TEST(DiffCardFiles, AFileDiffAskedBeforeAReloadIsDropped) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"}));
    // The fifth argument of a fileDiff request is the path, so one handler can answer for several
    // files.
    card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
        return diffOf(call.args.at(4).get<std::string>(), "late");
    });
    card.client->deferNext("fileDiff");
    card.model->fileLoads().selectFile("b.c");
    card.drain();
    EXPECT_EQ(card.model->files().loadingFile(), "b.c");

    card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
        return diffOf(call.args.at(4).get<std::string>(), "fresh");
    });
    // b.c stays selected over the reload, so this load asks for its diff again and has the fresh
    // one before the held answer is released.
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"}));
    ASSERT_EQ(card.model->files().diffs().at("b.c").hunks.front().lines.back().text, "fresh");
    ASSERT_TRUE(card.client->release("fileDiff"));  // the answer from before the reload
    card.drain();
    EXPECT_EQ(card.model->files().diffs().at("b.c").hunks.front().lines.back().text, "fresh");
    // The sources are checked along with the diffs because both are stored per path, and a late
    // answer must replace neither.
    EXPECT_EQ(card.model->files().sources().at("b.c").file.hunks.front().lines.back().text, "fresh");
    EXPECT_EQ(card.model->files().loadingFile(), std::nullopt);
}

TEST(DiffCardFiles, ANewerRequestForThePathWinsOverASlowOne) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall&) { return diffOf("a.c", "slow"); });
    card.client->deferNext("fileDiff");
    // Two requests for one path with no reload between them, so the order of asking has to decide.
    // The held one was asked first and is answered last, and still loses.
    auto slow = card.model->fileLoads().loadFileDiff("a.c");
    card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall&) { return diffOf("a.c", "quick"); });
    auto quick = card.model->fileLoads().loadFileDiff("a.c");
    card.drain();
    ASSERT_TRUE(card.client->release("fileDiff"));
    card.drain();
    EXPECT_EQ(card.model->files().diffs().at("a.c").hunks.front().lines.back().text, "quick");
}

TEST(DiffCardFiles, AFailedFileDiffForgetsTheOldDiffAndAFileOutsideTheSummaryIsNeverAsked) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    ASSERT_TRUE(card.model->files().diffs().contains("a.c"));
    card.client->fail("fileDiff", tolvan::testing::FakeFailure::Busy);
    auto failing = card.model->fileLoads().loadFileDiff("a.c");
    card.drain();
    // After a failure the previous diff is removed rather than left on show beside the error, and
    // the file no longer counts as loading.
    EXPECT_FALSE(card.model->files().diffs().contains("a.c"));
    ASSERT_TRUE(card.model->files().error());
    EXPECT_EQ(card.model->files().loadingFile(), std::nullopt);

    card.client->clearCalls();
    // A path the summary does not list is turned away before a request is sent; the calls were
    // cleared above so that the count covers this attempt alone.
    auto outside = card.model->fileLoads().loadFileDiff("elsewhere.c");
    card.drain();
    EXPECT_EQ(card.client->callCount("fileDiff"), 0u);
    // The failure was scripted for one request, so this one succeeds, and its success clears the
    // error.
    auto again = card.model->fileLoads().loadFileDiff("a.c");
    card.drain();
    EXPECT_FALSE(card.model->files().error());
}

TEST(DiffCardFiles, KeepsTheDataOfTwelveRecentFilesAndNeverDropsTheSelectedOne) {
    DiffCard card;
    const auto paths = diffFilesNames(14);
    card.load(diffSummary("HEAD", "WORKTREE", paths));
    // Visiting f1.c to f14.c in turn leaves the last twelve, f3.c to f14.c, with the oldest in
    // front. f1.c and f2.c have been pushed out, and their diffs, sources and documents go with
    // them.
    for (const std::string& path : paths) {
        card.model->fileLoads().selectFile(path);
        card.drain();
    }
    EXPECT_EQ(card.model->files().recent().size(), DiffCardModel::kRecentFiles);
    EXPECT_EQ(card.model->files().recent().front(), "f3.c");
    EXPECT_EQ(card.model->files().diffs().size(), 12u);
    EXPECT_EQ(card.model->files().sources().size(), 12u);
    EXPECT_FALSE(card.model->files().diffs().contains("f1.c"));
    EXPECT_LE(card.model->files().documentPaths().size(), DiffCardModel::kDocumentPaths);
    const std::vector<std::string>& held = card.model->files().documentPaths();
    EXPECT_FALSE(std::count(held.begin(), held.end(), "f2.c"));

    // A held file is shown again without a request and becomes the most recent.
    card.client->clearCalls();
    card.model->fileLoads().selectFile("f5.c");
    card.drain();
    EXPECT_EQ(card.client->callCount("fileDiff"), 0u);
    EXPECT_EQ(card.model->files().recent().back(), "f5.c");
    // A dropped one is asked again.
    card.model->fileLoads().selectFile("f1.c");
    card.drain();
    EXPECT_EQ(card.fileDiffPaths(), std::vector<std::string>{"f1.c"});
    EXPECT_EQ(card.model->files().recent().size(), 12u);
    EXPECT_TRUE(card.model->files().diffs().contains("f5.c"));
}

TEST(DiffCardFiles, DocumentsAreCachedPerPathAndLayoutForAtMostTwelvePaths) {
    DiffCard card;
    const auto paths = diffFilesNames(13);
    card.load(diffSummary("HEAD", "WORKTREE", paths));
    for (const std::string& path : paths) {
        // Loading a diff this way does not change the selection, which stays on f1.c from the
        // first load.
        auto loading = card.model->fileLoads().loadFileDiff(path);
        card.drain();
    }
    // The 13th path pushed out the oldest documents (f1.c, though it stays
    // selected), and leaving the recent files took f2.c's with its diff.
    EXPECT_EQ(card.model->files().documentPaths().size(), 11u);
    EXPECT_EQ(card.model->files().documentPaths().front(), "f3.c");
    EXPECT_EQ(card.model->files().cachedDocumentSets(), 11u);

    // The split layout adds a second set for the path, not a third.
    card.model->patch().setLayout(PatchLayout::Split);
    int ready = 0;
    DiffCardModel::Documents got;
    const auto onReady = [&](const std::string&, const DiffCardModel::Documents& documents) {
        ++ready;
        got = documents;
    };
    // An empty result means the documents are not ready yet; onReady delivers them once the build
    // is done.
    EXPECT_FALSE(card.model->patch().documents("f13.c", onReady));
    card.drain();
    EXPECT_EQ(ready, 1);
    // The split layout yields two documents, the old side first and the new side second.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->side(), PatchDocument::Side::Old);
    EXPECT_EQ(got[1]->side(), PatchDocument::Side::New);
    EXPECT_FALSE(got[1]->isCollapsedHeader(got[1]->headers().at(0)));
    EXPECT_EQ(card.model->files().cachedDocumentSets(), 12u);
    // Asked again unchanged, the very same documents come from the cache at once.
    const auto cached = card.model->patch().documents("f13.c", onReady);
    // A cache hit is returned directly and onReady is not called for it, which is why the count is
    // still 1 when the next build finishes.
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, got);
    // Copied because onReady overwrites got when the next build is delivered, and the old
    // documents are needed for the comparison below.
    const DiffCardModel::Documents before = got;
    // A collapsed hunk is another key: the same path and layout is replaced.
    card.model->patch().toggleHunk("f13.c", 0);
    EXPECT_FALSE(card.model->patch().documents("f13.c", onReady));
    card.drain();
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(card.model->files().cachedDocumentSets(), 12u);
    // Built for the split layout with the hunk collapsed and no context.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[1], before[1]);
    EXPECT_EQ(got[1]->side(), PatchDocument::Side::New);
    EXPECT_TRUE(got[1]->isCollapsedHeader(got[1]->headers().at(0)));
    EXPECT_TRUE(got[0]->isCollapsedHeader(got[0]->headers().at(0)));
}

TEST(DiffCardFiles, ALayoutSwitchDuringABuildBuildsTheNewLayoutAndShowsOnlyIt) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    std::vector<DiffCardModel::Documents> shown;
    const auto onReady = [&](const std::string&, const DiffCardModel::Documents& documents) {
        shown.push_back(documents);
    };
    // From here on builds are queued instead of run, which keeps the first one unfinished while
    // the layout changes.
    card.work->holding = true;
    card.model->patch().toggleHunk("a.c", 0);  // so the loaded documents do not fit
    EXPECT_FALSE(card.model->patch().documents("a.c", onReady));
    ASSERT_EQ(card.work->held.size(), 1u);
    card.model->patch().setLayout(PatchLayout::Split);
    EXPECT_FALSE(card.model->patch().documents("a.c", onReady));
    EXPECT_EQ(card.work->held.size(), 1u);  // one build per path at a time
    card.work->releaseOne();
    card.drain();
    // The finished build was for the earlier layout, which nobody wants any more, so it is not
    // delivered. Its end is what starts the build for the split layout.
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(card.work->held.size(), 1u);  // the newer key's build
    card.work->releaseOne();
    card.drain();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].size(), 2u);
    EXPECT_EQ(shown[0][0]->side(), PatchDocument::Side::Old);
    // The collapse made before the layout switch also applies to the second build, since that
    // build takes the state as it is now.
    EXPECT_TRUE(shown[0][1]->isCollapsedHeader(shown[0][1]->headers().at(0)));
    EXPECT_FALSE(card.model->patch().isBuilding("a.c"));
}

TEST(DiffCardFiles, AReloadDuringABuildThrowsTheBuildAway) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    int ready = 0;
    card.work->holding = true;
    card.model->patch().setLayout(PatchLayout::Split);
    EXPECT_FALSE(
        card.model->patch().documents("a.c", [&](const std::string&, const DiffCardModel::Documents&) { ++ready; }));
    // Switched off before the reload, so that builds the reload itself starts run at once and the
    // queue still holds just the old one.
    card.work->holding = false;
    card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall&) { return diffOf("a.c", "fresh"); });
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    // Taken after the reload and before the release, so any change in the count below could come
    // only from the outdated build.
    const auto afterReload = card.model->files().cachedDocumentSets();
    card.work->releaseOne();  // the build from before the reload, of the old diff
    card.drain();
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(card.model->files().cachedDocumentSets(), afterReload);
    EXPECT_FALSE(card.model->patch().isBuilding("a.c"));

    // What the card shows now is built from the reloaded diff.
    std::optional<DiffCardModel::Documents> split;
    const auto onReady = [&](const std::string&, const DiffCardModel::Documents& documents) { split = documents; };
    // Handles both outcomes: the documents may already be cached, or they arrive through onReady
    // after the drain.
    if (const auto cached = card.model->patch().documents("a.c", onReady)) split = cached;
    card.drain();
    ASSERT_TRUE(split);
    ASSERT_EQ(split->size(), 2u);
    EXPECT_TRUE(split->at(1)->text().contains(QStringLiteral("fresh")));
    // "new" is the fixture's default text for an added line, so finding it here would mean that
    // the documents came from the diff before the reload.
    EXPECT_FALSE(split->at(1)->text().contains(QStringLiteral("new")));
}

// For 14 the result is 14 - 1.5 = 12.5. For 9 the subtraction gives 7.5, which is raised to the
// floor of 8.
TEST(DiffCardFiles, ThePatchFontIsTheEditorFontLessOneAndAHalfButNotBelowEight) {
    const struct Case {
        double editor;
        double patch;
    } cases[] = {{9, 8}, {14, 12.5}, {13, 11.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        DiffCard card;
        // Set after the card was built; the model asks its font source for the size, so the change
        // is seen.
        card.font.size = c.editor;
        EXPECT_DOUBLE_EQ(card.model->patch().font().size, c.patch);
    }
}

TEST(DiffCardFiles, StepsTheSelectionThroughTheListClamped) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c", "c.c"}));
    const struct Case {
        int delta;
        // The steps build on each other: a.c + 1 is b.c, + 5 stops at the last file, - 1 returns
        // to b.c and - 9 stops at the first.
        const char* selected;
    } cases[] = {{1, "b.c"}, {5, "c.c"}, {-1, "b.c"}, {-9, "a.c"}};
    for (const Case& c : cases) {
        card.model->fileLoads().stepSelection(c.delta);
        card.drain();
        EXPECT_EQ(card.model->selectedPath(), c.selected) << c.delta;
    }
    // Stepping follows the order the list displays. With c.c ahead of a.c, one step back from a.c
    // reaches c.c; in the summary's order a.c comes first and the step would go nowhere.
    card.model->list().setOrder({"c.c", "a.c"});
    card.model->fileLoads().stepSelection(-1);
    EXPECT_EQ(card.model->selectedPath(), "c.c");
}

TEST(DiffCardFiles, AnUntrackedFileGetsItsCountsWithItsFirstDiff) {
    DiffCard card;
    GitDiffSummary summary = diffSummary("HEAD", "WORKTREE", {"new.c"});
    summary.files[0].untracked = true;
    summary.files[0].additions.reset();
    summary.files[0].deletions.reset();
    // Has to be scripted before the load, because the load selects new.c and asks for its diff.
    // Three hunks with one added line each give 3 additions; the deletions become 0 although each
    // of these hunks also holds a removed line.
    card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall&) { return diffOf("new.c", "x", 3); });
    card.load(summary);
    EXPECT_EQ(card.model->result().summary()->files[0].additions, 3);
    EXPECT_EQ(card.model->result().summary()->files[0].deletions, 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
